// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTest>

#include "plataforma/icone_das_janelas.hpp"
#include "plataforma/janela_ativa.hpp"
#include "sorvkit/boas_vindas.hpp"
#include "sorvkit/boas_vindas_botao.hpp"

namespace BV = sorvkit::BoasVindas;
using plataforma::Janela;

namespace {

// Tests the welcome window from outside: the tests show it through BV::mostrar, fetch the open
// widget with BV::aberta, and check named children, geometry or grabbed pixels. A fake port takes
// the place of the platform's active-window service, so a test decides which window is in front
// and reads back which one was activated. Focus is handed back one event-loop turn after closing,
// so checks on it come after girar. One window is open at a time and showing again replaces it, so
// pointers fetched earlier must be fetched again.
const std::filesystem::path fonteDaMarca = NEMBRA_FONTE_DA_MARCA;

// Plays the desktop: atual reports frente, existe denies just the ids put in fechadas, and ativar
// touches no real window but records the request and reports success.
class PortaFalsa : public plataforma::JanelaAtiva {
public:
    std::optional<Janela> atual() const override { return frente; }
    bool existe(const Janela& j) const override { return !fechadas.count(j.id); }
    bool ativar(const Janela& j) override {
        ativadas.push_back(j);
        return true;
    }

    std::optional<Janela> frente;
    std::set<std::uint64_t> fechadas;
    std::vector<Janela> ativadas;
};

BV::Conteudo exemplo(std::size_t gestos) {
    BV::Conteudo c{"Bem-vindo", QColor(27, 33, 64), "Nembra", "TX-09 · MAC ACORDADO", "Uma frase.", {},
                   "Uma dica.", "Versão 1.0 (1)", "Começar"};
    for (std::size_t i = 0; i < gestos; ++i)
        c.gestos.push_back({"Gesto " + std::to_string(i), "Uma explicação que ocupa mais de uma linha na célula."});
    return c;
}

QColor cor(const QImage& imagem, int x, int y) { return imagem.pixelColor(x, y); }

// Compares channel by channel and ignores alpha. The default slack of 1 absorbs rounding in the
// painting: 214 against 215 passes, 214 against 216 does not.
bool perto(const QColor& a, const QColor& b, int folga = 1) {
    return std::abs(a.red() - b.red()) <= folga && std::abs(a.green() - b.green()) <= folga &&
           std::abs(a.blue() - b.blue()) <= folga;
}

class BoasVindas : public ::testing::Test {
protected:
    void SetUp() override {
        plataforma::trocarJanelaAtiva(porta);
    }
    // The order matters: closing queues a focus return, girar lets it run while the fake still
    // receives it, and the port is reset last. Otherwise a late return could leak into the next
    // test.
    void TearDown() override {
        if (QWidget* j = BV::aberta()) j->close();
        girar();
        plataforma::trocarJanelaAtiva(nullptr);
    }

    // Lets the deferred focus return run.
    static void girar() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // processEvents called outside a running event loop does not deliver deferred deletions,
        // so they are sent by hand here; the test that expects a replaced window to be released
        // depends on it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Searches the whole tree below the open window by object name. The result is null when no
    // window is open, when the name is unknown, or when the child is not a T.
    template <typename T = QWidget>
    static T* achar(const char* nome) {
        QWidget* j = BV::aberta();
        return j ? j->findChild<T*>(nome) : nullptr;
    }

    // Call it with a window open, since the gestos child is dereferenced directly. The result is
    // sorted from left to right, because findChildren does not order by position.
    static std::vector<QWidget*> celulas() {
        std::vector<QWidget*> v;
        for (QWidget* c : achar("gestos")->findChildren<QWidget*>("celula", Qt::FindDirectChildrenOnly))
            v.push_back(c);
        std::sort(v.begin(), v.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
        return v;
    }

    std::shared_ptr<PortaFalsa> porta = std::make_shared<PortaFalsa>();
};

TEST_F(BoasVindas, EveryElementAtItsFrame) {
    BV::mostrar(exemplo(3));
    QWidget* janela = BV::aberta();
    ASSERT_NE(janela, nullptr);
    EXPECT_EQ(janela->windowTitle(), "Bem-vindo");
    EXPECT_EQ(janela->size(), QSize(520, 364));
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize());
    EXPECT_TRUE(janela->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(janela->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(janela->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(janela->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    // Fixed frames, in the window's top-left coordinates, relative to their parents.
    const std::vector<std::pair<const char*, QRect>> fixos = {
        {"conteudo", {0, 0, 520, 364}},  {"cabecalho", {0, 0, 520, 176}}, {"icone", {420, 54, 76, 76}},
        {"gestos", {0, 176, 520, 122}}, {"marca", {20, 336, 57, 13}},
    };
    for (const auto& [nome, quadro] : fixos) {
        QWidget* w = achar(nome);
        ASSERT_NE(w, nullptr) << nome;
        EXPECT_EQ(w->geometry(), quadro) << nome;
    }
    const auto c = celulas();
    ASSERT_EQ(c.size(), 3u);
    // The columns and their two separators fill the width exactly: 173 + 1 + 172 + 1 + 173 = 520.
    // In height, 1 + 120 + 1 gives the band's 122, leaving a line above and below.
    EXPECT_EQ(c[0]->geometry(), QRect(0, 1, 173, 120));
    EXPECT_EQ(c[1]->geometry(), QRect(174, 1, 172, 120));
    EXPECT_EQ(c[2]->geometry(), QRect(347, 1, 173, 120));
    EXPECT_EQ(achar("marca")->accessibleName(), "Sorvane");

    // Labels sized to their text, placed by their bottom-left corner.
    const std::vector<std::tuple<const char*, int, int, QString>> rotulos = {
        {"codigo", 24, 176 - 118, "TX-09 · MAC ACORDADO"},
        {"nome", 22, 176 - 64, "Nembra"},
        {"frase", 24, 176 - 26, "Uma frase."},
        {"dica", 20, 364 - 37, "Uma dica."},
        {"rodape", 87, 364 - 14, "Versão 1.0 (1) · © Sorvane"},
    };
    for (const auto& [nome, x, base, texto] : rotulos) {
        auto* l = achar<QLabel>(nome);
        ASSERT_NE(l, nullptr) << nome;
        EXPECT_EQ(l->text(), texto) << nome;
        EXPECT_EQ(l->size(), l->sizeHint()) << nome;
        EXPECT_EQ(l->x(), x) << nome;
        // QRect::bottom is the last row inside the rectangle, hence the + 1 to get the edge: for
        // nome, 176 - 64 = 112, so its last row is 111.
        EXPECT_EQ(l->geometry().bottom() + 1, base) << nome;
    }

    auto* botao = achar<BV::BotaoDaMarca>("botao");
    ASSERT_NE(botao, nullptr);
    // The caption's width is rounded up and gets 32 pixels of padding. The right edge stays at
    // 500, so a longer caption grows to the left; the button spans y 316 to 346.
    const int largura = static_cast<int>(std::ceil(QFontMetricsF(botao->font()).horizontalAdvance("Começar"))) + 32;
    EXPECT_EQ(botao->geometry(), QRect(500 - largura, 364 - 18 - 30, largura, 30));
    EXPECT_EQ(botao->shortcut(), QKeySequence(Qt::Key_Return));
    EXPECT_EQ(botao->font().weight(), QFont::DemiBold);
    EXPECT_EQ(QFontInfo(botao->font()).pixelSize(), 13);
}

TEST_F(BoasVindas, FooterEndsWithTheBundlesRightsLineWhenItIsAText) {
    BV::mostrar(exemplo(0), {{{"NSHumanReadableCopyright", "© 2025 Alguém"}}, std::nullopt});
    EXPECT_EQ(achar<QLabel>("rodape")->text(), "Versão 1.0 (1) · © 2025 Alguém");
    // A number under the same key is not a text, so the footer falls back to its default rights
    // line.
    BV::mostrar(exemplo(0), {{{"NSHumanReadableCopyright", 2025}}, std::nullopt});
    EXPECT_EQ(achar<QLabel>("rodape")->text(), "Versão 1.0 (1) · © Sorvane");
}

TEST_F(BoasVindas, AtMostThreeGestureCellsAndTheBandColourElsewhere) {
    // Pairs of gestures given and cells expected: a fourth gesture is dropped, and with none the
    // gestos band still exists, or celulas would have nothing to search.
    for (const auto& [pares, esperadas] : std::vector<std::pair<std::size_t, std::size_t>>{{0, 0}, {1, 1}, {3, 3}, {4, 3}}) {
        BV::mostrar(exemplo(pares));
        const auto c = celulas();
        ASSERT_EQ(c.size(), esperadas) << pares;
        for (std::size_t i = 0; i < c.size(); ++i)
            EXPECT_EQ(c[i]->findChild<QLabel*>("etiqueta")->text(),
                      QString::fromStdString(" Gesto " + std::to_string(i) + " "));
    }

    const QColor faixa(214, 211, 203), celula(246, 245, 241);
    BV::mostrar(exemplo(3));
    QImage tres = BV::aberta()->grab().toImage();
    EXPECT_TRUE(perto(cor(tres, 100, 176), faixa));  // hair line above the cells
    EXPECT_TRUE(perto(cor(tres, 173, 280), faixa));  // between the first two
    EXPECT_TRUE(perto(cor(tres, 346, 280), faixa));  // between the last two
    // x = 165 in a cell is past the text, which ends at 14 + 145 = 159, and still inside the
    // 172-pixel cell; y = 280 lies within the band, which runs from 176 to 297.
    EXPECT_TRUE(perto(cor(tres, 174 + 165, 280), celula));  // right of the texts
    EXPECT_TRUE(perto(cor(tres, 347 + 165, 280), celula));

    BV::mostrar(exemplo(1));
    QImage uma = BV::aberta()->grab().toImage();
    // A single cell keeps the first column's width instead of stretching: x = 165 is still cell,
    // while 300 and 500 show the bare band.
    EXPECT_TRUE(perto(cor(uma, 165, 280), celula));
    EXPECT_TRUE(perto(cor(uma, 300, 280), faixa));
    EXPECT_TRUE(perto(cor(uma, 500, 280), faixa));
}

TEST_F(BoasVindas, TagGrowsDownwardsAndTheTextLosesItsHeight) {
    int alturaDeUmaLinha = 0;
    for (const char* rotulo : {"Clique", "Botão\ndireito"}) {
        BV::Conteudo c = exemplo(0);
        c.gestos = {{rotulo, "Texto"}};
        BV::mostrar(c);
        QWidget* celula = celulas().at(0);
        auto* etiqueta = celula->findChild<QLabel*>("etiqueta");
        auto* texto = celula->findChild<QLabel*>("explicacao");
        EXPECT_EQ(etiqueta->pos(), QPoint(14, 14)) << rotulo;
        // The tag's height is taken from the explanation, so the text's bottom stays put: with a
        // tag 20 high it starts at 14 + 20 + 8 = 42, is 88 - 20 = 68 high and ends at 110, as it
        // would with another height.
        EXPECT_EQ(texto->geometry(), QRect(14, 14 + etiqueta->height() + 8, 145, 88 - etiqueta->height())) << rotulo;
        EXPECT_TRUE(texto->wordWrap());
        EXPECT_EQ(texto->alignment(), Qt::AlignLeft | Qt::AlignTop);
        if (!alturaDeUmaLinha) {
            alturaDeUmaLinha = etiqueta->height();
        } else {
            EXPECT_GT(etiqueta->height(), alturaDeUmaLinha) << rotulo;
        }

        // The tag draws its own dark background under the light text.
        const QImage imagem = celula->grab().toImage();
        EXPECT_TRUE(perto(cor(imagem, 15, 15), BV::preto())) << rotulo;
        EXPECT_TRUE(perto(cor(imagem, 13, 15), QColor(246, 245, 241))) << rotulo;
    }
}

TEST_F(BoasVindas, ReturnAndTheButtonCloseTheWindow) {
    BV::mostrar(exemplo(3));
    QWidget* janela = BV::aberta();
    // Shortcuts fire only in the active window, so the key press has to wait for activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(janela));
    QTest::keyClick(janela, Qt::Key_Return);
    // A shortcut presses the button visibly first, as a click would.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !janela->isVisible(); }, 5000));
    EXPECT_EQ(BV::aberta(), nullptr);

    BV::mostrar(exemplo(3));
    janela = BV::aberta();
    QTest::mouseClick(achar<BV::BotaoDaMarca>("botao"), Qt::LeftButton);
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(BV::aberta(), nullptr);
}

TEST_F(BoasVindas, TheButtonIsAFlatRectangleFadedWhilePressed) {
    BV::mostrar(exemplo(0));
    auto* botao = achar<BV::BotaoDaMarca>("botao");
    // Two pixels inside the top-left corner, where a clearly rounded button would show the
    // window's background. Three pixels further left is one pixel outside the button.
    const QPoint canto = botao->geometry().topLeft() + QPoint(2, 2);
    EXPECT_TRUE(perto(cor(BV::aberta()->grab().toImage(), canto.x(), canto.y()), BV::preto()));
    EXPECT_TRUE(perto(cor(BV::aberta()->grab().toImage(), canto.x() - 3, canto.y()), BV::osso()));

    // setDown gives the pressed look without a click, so the window stays open. The expected red
    // is 0.8 × 11 + 0.2 × 237 = 56.2, about 56, and the slack of 2 covers rounding in the blend.
    botao->setDown(true);
    // 80 % of #0B0B0C over #EDEBE6.
    EXPECT_TRUE(perto(cor(BV::aberta()->grab().toImage(), canto.x(), canto.y()), QColor(56, 56, 56), 2));
}

TEST_F(BoasVindas, LightWhateverTheDesktopTheme) {
    const QPalette antes = QApplication::palette();
    QPalette escura(QColor(30, 30, 30));
    escura.setColor(QPalette::Window, QColor(20, 20, 20));
    escura.setColor(QPalette::WindowText, Qt::white);
    // The palette is global to the process, so the window is shown and grabbed under the dark one
    // and the old palette is put back before the checks.
    QApplication::setPalette(escura);
    BV::mostrar(exemplo(3));
    const QImage imagem = BV::aberta()->grab().toImage();
    QApplication::setPalette(antes);
    EXPECT_TRUE(perto(cor(imagem, 10, 300), BV::osso()));   // under the wordmark's left end
    EXPECT_TRUE(perto(cor(imagem, 510, 170), QColor(27, 33, 64)));
    EXPECT_EQ(achar<QLabel>("dica")->palette().color(QPalette::WindowText), BV::campo());
}

TEST_F(BoasVindas, FocusGoesBackToTheWindowThatWasInFront) {
    porta->frente = Janela{77, false};
    BV::mostrar(exemplo(3));
    BV::aberta()->close();
    EXPECT_TRUE(porta->ativadas.empty()) << "handed back one turn later, not during the close";
    girar();
    EXPECT_EQ(porta->ativadas, (std::vector<Janela>{Janela{77, false}}));

    // It is handed back once: the next window, shown with nobody in front, gives it to no one.
    porta->ativadas.clear();
    porta->frente.reset();
    BV::mostrar(exemplo(3));
    BV::aberta()->close();
    girar();
    EXPECT_TRUE(porta->ativadas.empty());
}

TEST_F(BoasVindas, ShownWhileWeAreInFrontKeepsTheWindowRememberedBefore) {
    porta->frente = Janela{77, false};
    BV::mostrar(exemplo(3));
    // Window 5 is ours, so it must not take the place of 77 as the one to return to.
    porta->frente = Janela{5, true};
    BV::mostrar(exemplo(3));
    girar();
    BV::aberta()->close();
    girar();
    EXPECT_EQ(porta->ativadas, (std::vector<Janela>{Janela{77, false}}));
}

TEST_F(BoasVindas, NoHandingBackToAWindowThatIsGone) {
    porta->frente = Janela{77, false};
    BV::mostrar(exemplo(3));
    // Closed after the showing, so this passes only if existence is asked at the time of handing
    // back.
    porta->fechadas.insert(77);
    BV::aberta()->close();
    girar();
    EXPECT_TRUE(porta->ativadas.empty());
}

TEST_F(BoasVindas, AnotherRealWindowOfOursKeepsTheFocus) {
    porta->frente = Janela{77, false};
    QWidget ajustes;
    ajustes.setWindowTitle("Ajustes");
    ajustes.show();
    BV::mostrar(exemplo(3));
    BV::aberta()->close();
    girar();
    EXPECT_TRUE(porta->ativadas.empty());
    // Closed so that the tooltip is the sole other window in the second half; ativadas is still
    // empty, so the activation found at the end comes from that half.
    ajustes.close();

    // A tooltip-like helper window is no window to keep the focus in.
    QWidget dica(nullptr, Qt::ToolTip);
    dica.show();
    BV::mostrar(exemplo(3));
    BV::aberta()->close();
    girar();
    EXPECT_EQ(porta->ativadas, (std::vector<Janela>{Janela{77, false}}));
}

TEST_F(BoasVindas, ShowingAgainReplacesTheOpenWindowCentredAgain) {
    porta->frente = Janela{77, false};
    BV::mostrar(exemplo(3));
    // QPointer turns null when the widget is destroyed, so the test can watch the replaced window
    // without touching freed memory.
    QPointer<QWidget> primeira = BV::aberta();
    // Moved to a corner so that a new window inheriting the old position would fail the centre
    // check.
    primeira->move(0, 0);
    BV::mostrar(exemplo(1));
    QWidget* segunda = BV::aberta();
    ASSERT_NE(segunda, nullptr);
    EXPECT_NE(segunda, primeira.data());
    EXPECT_TRUE(!primeira || !primeira->isVisible());
    EXPECT_EQ(celulas().size(), 1u);
    const QPoint centro = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_EQ(segunda->geometry().center(), centro);

    // The new window keeps the focus while it is open, and hands it back when it closes.
    girar();
    EXPECT_TRUE(porta->ativadas.empty());
    EXPECT_TRUE(segunda->isVisible());
    segunda->close();
    girar();
    EXPECT_EQ(porta->ativadas, (std::vector<Janela>{Janela{77, false}}));
    EXPECT_TRUE(primeira.isNull()) << "the replaced window is released";
}

TEST_F(BoasVindas, BrandFontFromItsFileElseTheSystemFontHeavyAndCondensed) {
    // A registered font stays available to the whole process, so the fallback can be tested only
    // while the family is unknown, before the call further down registers it. An installed copy or
    // an earlier registration skips this part.
    if (!QFontDatabase::families().contains(BV::familiaDaMarca)) {
        // No file at all, a file that exists but is no font, and a path that does not exist must
        // end in the same fallback.
        for (const auto& arquivo : {std::optional<std::filesystem::path>{},
                                    std::optional<std::filesystem::path>{fonteDaMarca.parent_path() / "OFL.txt"},
                                    std::optional<std::filesystem::path>{"/nonexistent/font.woff2"}}) {
            const QFont f = BV::fonteDaMarca(46, arquivo);
            EXPECT_NE(QFontInfo(f).family(), BV::familiaDaMarca);
            EXPECT_EQ(f.weight(), QFont::Black);
            EXPECT_EQ(f.stretch(), QFont::Condensed);
        }
    }

    const QFont f = BV::fonteDaMarca(46, fonteDaMarca);
    EXPECT_EQ(QFontInfo(f).family(), "Barlow Condensed ExtraBold");
    EXPECT_TRUE(QFontInfo(f).exactMatch());
    EXPECT_EQ(QFontInfo(f).pixelSize(), 46);

    // Registered for the process: found by its family from now on, without the file.
    EXPECT_EQ(QFontInfo(BV::fonteDaMarca(20)).family(), "Barlow Condensed ExtraBold");
}

TEST_F(BoasVindas, ScreenshotOfTheWindow) {
    QImage icone(76, 76, QImage::Format_ARGB32);
    icone.fill(Qt::transparent);
    {
        // The painter lives in its own block because it must be finished before the image is
        // turned into a pixmap.
        QPainter p(&icone);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(255, 159, 10));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(6, 20, 64, 36));
        p.setBrush(QColor(11, 11, 12));
        p.drawEllipse(QRectF(26, 26, 24, 24));
    }
    // The window icon is global state; it is kept here and restored once the grab is done.
    const QIcon antes = plataforma::IconeDasJanelas::atual();
    plataforma::IconeDasJanelas::definir(QIcon(QPixmap::fromImage(icone)));

    const BV::Conteudo c{"Bem-vindo ao Nembra",
                         QColor(27, 33, 64),
                         "Nembra",
                         "TX-09 · MAC ACORDADO",
                         "Seu Mac acordado só quando você precisa.",
                         {{"Clique", "Clique no olho da barra para manter o Mac acordado. Outro clique desliga."},
                          {"Botão direito", "Escolha por quanto tempo e se a tela fica acesa."},
                          {"Gatilhos", "Deixe ligar sozinho na tomada, com monitor ou com um app aberto."}},
                         "O ícone fica na barra de menus, perto do relógio.",
                         "Versão 1.0 (1)",
                         "Começar"};
    BV::mostrar(c, {{{"NSHumanReadableCopyright", "© 2025 Sorvane"}}, fonteDaMarca});
    EXPECT_EQ(QFontInfo(achar<QLabel>("nome")->font()).family(), "Barlow Condensed ExtraBold");
    const QImage imagem = BV::aberta()->grab().toImage();
    plataforma::IconeDasJanelas::definir(antes);

    // Icon point (12, 38): inside the orange ellipse, which starts at x = 6, and left of the dark
    // circle, which starts at x = 26.
    EXPECT_TRUE(perto(cor(imagem, 420 + 12, 54 + 38), QColor(255, 159, 10), 2)) << "the application icon";
    const std::filesystem::path telas = NEMBRA_TELAS;
    std::filesystem::create_directories(telas);
    EXPECT_TRUE(imagem.save(QString::fromStdString((telas / "boas_vindas.png").string())));
}

}  // namespace
