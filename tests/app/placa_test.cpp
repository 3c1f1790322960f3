// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAccessible>
#include <QActionGroup>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QWidgetAction>
#include <cmath>
#include <filesystem>

#include "app/menu/chip.hpp"
#include "app/menu/cores.hpp"
#include "app/menu/interruptor.hpp"
#include "app/menu/menu.hpp"
#include "app/menu/placa.hpp"
#include "plataforma/equivalentes_de_menu.hpp"
#include "plataforma/textos_qt.hpp"
#include "tests/app/menu_de_teste.hpp"

using namespace lumora;

namespace {

// Checks the menu's panel (header, row of duration chips, footer) by building its real widgets and
// comparing layout, texts, accessibility data, drawn pixels and the effects of clicks. Tests put
// fake services and translations in place first, call iniciar, send events if a session is wanted,
// and only then build a panel or a whole menu. The helpers here find labels and chips inside a
// built panel and compare colours. Most panels are also checked through their plain actions, which
// must say and do the same as the widgets.
QLabel* rotuloComTexto(QWidget* vista, const QString& texto) {
    for (QLabel* l : vista->findChildren<QLabel*>()) {
        if (l->text() == texto) return l;
    }
    return nullptr;
}

// The header's status line, which may be shortened on screen but never for assistive tools.
QLabel* linhaDe(QWidget* vista) {
    // The match is by exact geometry, so it works only for a header at its own width of 300: 66 +
    // 170 = 236, which is 16 short of the switch at 252. In a wider menu the line is wider too and
    // this returns null; the menu test looks for x 66 instead.
    for (QLabel* l : vista->findChildren<QLabel*>()) {
        if (l->geometry() == QRect(66, 27, 170, 16)) return l;
    }
    return nullptr;
}

// The whole widget is drawn for each call. The point indexes image pixels, so it equals widget
// coordinates only at a device pixel ratio of 1.
QColor pixel(QWidget* w, QPoint p) { return w->grab().toImage().pixelColor(p); }

// `cor` laid over `fundo`, as the panel shows a translucent colour.
QColor sobre(QColor cor, QColor fundo) {
    // Weights each channel by the alpha of `cor`: black at alpha 0.25 over white gives 0.75 in
    // every channel. The result is opaque, so it can be compared with a grabbed pixel.
    const double a = cor.alphaF();
    return QColor::fromRgbF(static_cast<float>(cor.redF() * a + fundo.redF() * (1 - a)),
                            static_cast<float>(cor.greenF() * a + fundo.greenF() * (1 - a)),
                            static_cast<float>(cor.blueF() * a + fundo.blueF() * (1 - a)));
}

// Compares channel by channel and ignores alpha. With the default tolerance, 100 against 103
// passes and 100 against 104 fails. The slack absorbs the rounding of blended colours.
bool perto(QColor a, QColor b, int tolerancia = 3) {
    return std::abs(a.red() - b.red()) <= tolerancia && std::abs(a.green() - b.green()) <= tolerancia &&
           std::abs(a.blue() - b.blue()) <= tolerancia;
}

// Sorted by x, so an index means a place from the left: 0 is 15 minutes, 1 is 30 minutes, and 4 is
// the one without end. The search is recursive, so a whole menu may be passed as well as the row.
// The x of a chip is relative to its parent, so the order holds while the chips share one parent.
std::vector<Placa::Chip*> chipsDe(QWidget* vista) {
    auto chips = vista->findChildren<Placa::Chip*>();
    std::sort(chips.begin(), chips.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    return {chips.begin(), chips.end()};
}

// One flag per chip, from left to right. Comparing the whole vector also fails when the number of
// chips is wrong.
std::vector<bool> marcas(QWidget* vista) {
    std::vector<bool> m;
    for (auto* c : chipsDe(vista)) m.push_back(c->marcado());
    return m;
}

// Gives the fixture's tests their own suite name. GoogleTest does not let TEST and TEST_F share a
// suite, which is why the tests that make a Bancada per row use other suite names.
class Painel : public ComControlador {};

}  // namespace

namespace {

}  // namespace

TEST(PainelEmTabela, HeaderShowsTheStateInItsThreeForms) {
    // One row per state. `preparar` runs on a fresh Bancada before iniciar, so nothing leaks from
    // one row to the next.
    struct Caso {
        const char* nome;
        std::function<void(Bancada&)> preparar;
        QColor ponto;  // invalid: the tertiary label colour
        bool ligado;
        QString linha;
    };
    const std::vector<Caso> casos = {
        {"asleep", [](Bancada&) {}, QColor(), false, "Dormindo normalmente"},
        {"kept awake by a trigger",
         [](Bancada& t) {
             // Only the power source and the preference are set, and no event is sent: the switch
             // must show on for a trigger alone, without any session.
             t.fontes->info = portatil(true);
             t.preferir({Gatilho::tomada});
         },
         Placa::ambar(), true, "Ligado pelo gatilho: carregador"},
        {"lock refused during a session",
         [](Bancada& t) { t.energia->respostas = {5}; }, Cores::vermelho(), false,
         "Não consegui manter o Mac acordado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Bancada t;
        c.preparar(t);
        t.iniciar();
        // The row's name also selects this step, so the two strings must change together. The
        // refusal prepared above shows only once a session asks for the lock, and the assertion on
        // `falhou` confirms it before the header is built.
        if (std::string(c.nome) == "lock refused during a session") {
            t.app->receber(Evento::ligar(1800));
            ASSERT_TRUE(t.app->falhou);
        }
        // Built without a parent, so the test owns the action. A QWidgetAction owns its default
        // widget, so `vista` and everything found in it live only as long as `topo`.
        std::unique_ptr<QWidgetAction> topo(Placa::topo(*t.app, nullptr));
        QWidget* vista = topo->defaultWidget();
        ASSERT_EQ(vista->size(), QSize(300, 50));

        auto* chave = vista->findChild<Placa::Interruptor*>();
        ASSERT_NE(chave, nullptr);
        EXPECT_EQ(chave->ligado(), c.ligado);
        QLabel* linha = linhaDe(vista);
        ASSERT_NE(linha, nullptr);
        EXPECT_EQ(linha->accessibleName(), c.linha);

        // The dot is painted by the header and has no widget to look up, so it is sampled at a
        // point inside it, left of the status line that starts at 66.
        const QColor visto = pixel(vista, QPoint(56, 34));
        if (c.ponto.isValid()) {
            EXPECT_EQ(visto.rgb(), c.ponto.rgb());
        } else {
            // The tertiary colour is translucent, so the expected value is its blend with the
            // window colour, compared with some tolerance. The other two dots must match exactly.
            const QColor esperado = sobre(Cores::terciario(vista->palette()), vista->palette().color(QPalette::Window));
            EXPECT_TRUE(perto(visto, esperado)) << visto.name().toStdString() << " " << esperado.name().toStdString();
        }

        // The exported menu's plain form says and does the same.
        const QList<QAction*> eq = plataforma::equivalentes(topo.get());
        // Stops here on a wrong count, since the lines below index the list. The first action is
        // disabled because it only reports, for example "Nembra — Dormindo normalmente"; the
        // second stands for the switch.
        ASSERT_EQ(eq.size(), 2);
        EXPECT_EQ(eq[0]->text(), "Nembra — " + c.linha);
        EXPECT_FALSE(eq[0]->isEnabled());
        EXPECT_EQ(eq[1]->text(), "Manter o Mac acordado");
        EXPECT_TRUE(eq[1]->isCheckable());
        EXPECT_EQ(eq[1]->isChecked(), c.ligado);

        // A trigger alone marks no chip.
        std::unique_ptr<QWidgetAction> tempos(Placa::tempos(*t.app, nullptr));
        if (std::string(c.nome) == "kept awake by a trigger") {
            EXPECT_EQ(marcas(tempos->defaultWidget()), std::vector<bool>(5, false));
        }
    }
}

TEST_F(Painel, HeaderLayoutAndNames) {
    // Only this one key is translated. A key missing from the map comes back as itself, which is
    // why the status line is still expected in Portuguese below.
    textos = std::make_shared<TextosDeTeste>(
        std::map<std::string, std::string, std::less<>>{{"Manter o Mac acordado", "Keep the Mac awake"}});
    iniciar();
    std::unique_ptr<QWidgetAction> topo(Placa::topo(*app, nullptr));
    QWidget* vista = topo->defaultWidget();

    QLabel* nome = rotuloComTexto(vista, "Nembra");
    ASSERT_NE(nome, nullptr);
    EXPECT_EQ(nome->geometry(), QRect(52, 8, 180, 17));
    EXPECT_EQ(nome->font().weight(), QFont::DemiBold);
    QLabel* linha = linhaDe(vista);
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->text(), "Dormindo normalmente");
    // Turns points into pixels, so the check does not depend on the screen's resolution: at 96
    // dpi, 8.625 points × 96 / 72 is 11.5 pixels.
    EXPECT_NEAR(linha->font().pointSizeF() * linha->logicalDpiY() / 72.0, 11.5, 1e-9);
    auto* chave = vista->findChild<Placa::Interruptor*>();
    // 252 + 34 = 286 leaves 14 to the right edge of 300, and 15 above and below the 20 centres it
    // in the height of 50.
    EXPECT_EQ(chave->geometry(), QRect(252, 15, 34, 20));
    EXPECT_EQ(chave->accessibleName(), "Keep the Mac awake");
    // Qt keeps and owns the interface it returns, so the test must not delete it.
    QAccessibleInterface* acessivel = QAccessible::queryAccessibleInterface(chave);
    ASSERT_NE(acessivel, nullptr);
    EXPECT_EQ(acessivel->role(), QAccessible::CheckBox);
    EXPECT_TRUE(acessivel->state().checkable);
    EXPECT_FALSE(acessivel->state().checked);
    // Only the switch and the texts are there for assistive technologies: the dot is painting.
    for (QWidget* filho : vista->findChildren<QWidget*>()) {
        // Any other kind of child fails here, so a decoration added to the header as a widget of
        // its own would be caught.
        EXPECT_TRUE(qobject_cast<QLabel*>(filho) || filho == chave) << filho->metaObject()->className();
    }
}

TEST_F(Painel, AStatusLineTooLongIsCutAtTheEnd) {
    // The text is much longer than the 170 the line has, so it has to be shortened.
    textos = std::make_shared<TextosDeTeste>(std::map<std::string, std::string, std::less<>>{
        {"Dormindo normalmente", "Sleeping normally, as it always does when nothing at all keeps it awake"}});
    iniciar();
    std::unique_ptr<QWidgetAction> topo(Placa::topo(*app, nullptr));
    QLabel* linha = linhaDe(topo->defaultWidget());
    ASSERT_NE(linha, nullptr);
    // U+2026 is the single ellipsis character, not three dots. What remains must fit 170 when
    // measured in the label's own font, while the accessible name keeps the full sentence.
    EXPECT_TRUE(linha->text().endsWith(QChar(0x2026))) << linha->text().toStdString();
    EXPECT_LE(QFontMetricsF(linha->font()).horizontalAdvance(linha->text()), 170);
    EXPECT_EQ(linha->accessibleName(), "Sleeping normally, as it always does when nothing at all keeps it awake");
}

TEST(PainelEmTabela, ChipsMarkOnlyTheRunningSession) {
    struct Caso {
        const char* nome;
        // Empty means that no event is sent at all. That differs from
        // `Evento::ligar(std::nullopt)`, which starts a session without end.
        std::optional<Evento> evento;
        std::vector<bool> marcados;
    };
    // The flags follow the chips from left to right, so 1800 seconds marks the second. 2700
    // seconds is 45 minutes, which lies between two chips and must not be rounded to either.
    const std::vector<Caso> casos = {
        {"no session", std::nullopt, {false, false, false, false, false}},
        {"without end", Evento::ligar(std::nullopt), {false, false, false, false, true}},
        {"30 minutes", Evento::ligar(1800), {false, true, false, false, false}},
        {"a length no chip has", Evento::ligar(2700), {false, false, false, false, false}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Bancada t;
        t.iniciar();
        if (c.evento) t.app->receber(*c.evento);
        // For the 30 minute row 1740 seconds remain after this, a length no chip has, yet the
        // second chip must stay marked.
        t.relogio->avancar(60);  // the marking follows the length chosen, not the time left
        std::unique_ptr<QWidgetAction> tempos(Placa::tempos(*t.app, nullptr));
        QWidget* vista = tempos->defaultWidget();
        EXPECT_EQ(marcas(vista), c.marcados);

        const auto chips = chipsDe(vista);
        const QList<QAction*> eq = plataforma::equivalentes(tempos.get());
        ASSERT_EQ(eq.size(), 5);
        for (std::size_t i = 0; i < chips.size(); ++i) {
            QAccessibleInterface* acessivel = QAccessible::queryAccessibleInterface(chips[i]);
            ASSERT_NE(acessivel, nullptr);
            // The mark is told in three ways that must agree: a spoken value for screen readers, a
            // heavier title, and a checked plain action. An unmarked chip has an empty value
            // rather than a word for "not chosen".
            EXPECT_EQ(acessivel->text(QAccessible::Value), c.marcados[i] ? "escolhido" : "");
            EXPECT_EQ(chips[i]->font().weight(), c.marcados[i] ? QFont::DemiBold : QFont::Normal);
            EXPECT_EQ(eq[static_cast<qsizetype>(i)]->isChecked(), c.marcados[i]);
            EXPECT_EQ(eq[static_cast<qsizetype>(i)]->text(), chips[i]->text());
        }
        // In an exclusive group, checking one action unchecks the others, and the group may still
        // start with none checked, as two of the rows above need.
        EXPECT_TRUE(eq[0]->actionGroup() != nullptr && eq[0]->actionGroup()->isExclusive());
    }
}

TEST_F(Painel, ChipsTitlesNamesSecondsAndRow) {
    // The long title for the last chip is what pushes the row past 300, the case checked at the
    // end of this test.
    textos = std::make_shared<TextosDeTeste>(std::map<std::string, std::string, std::less<>>{
        {"Sempre", "Until you turn it off"}, {"Ligar até você desligar", "Turn on until you turn it off"}});
    iniciar();
    std::unique_ptr<QWidgetAction> tempos(Placa::tempos(*app, nullptr));
    QWidget* vista = tempos->defaultWidget();
    const auto chips = chipsDe(vista);
    ASSERT_EQ(chips.size(), 5u);

    // Title, long name used for both tooltip and accessible name, and length in seconds. No length
    // means a session without end.
    const std::vector<std::tuple<QString, QString, std::optional<double>>> esperados = {
        {"15 min", "Ligar por 15 minutos", 900.0},
        {"30 min", "Ligar por 30 minutos", 1800.0},
        {"1 h", "Ligar por 1 hora", 3600.0},
        {"2 h", "Ligar por 2 horas", 7200.0},
        {"Until you turn it off", "Turn on until you turn it off", std::nullopt},
    };
    int x = 12;
    for (std::size_t i = 0; i < chips.size(); ++i) {
        const auto& [titulo, longo, segundos] = esperados[i];
        EXPECT_EQ(chips[i]->text(), titulo);
        EXPECT_EQ(chips[i]->toolTip(), longo);
        EXPECT_EQ(chips[i]->accessibleName(), longo);
        EXPECT_EQ(chips[i]->objeto, segundos);
        // The title's width is rounded up and 20 is added for the padding. A title 37.2 wide gives
        // 38 + 20 = 58, so a first chip at 12 ends at 70 and the next starts at 76, after the gap
        // of 6.
        const int largura = static_cast<int>(std::ceil(QFontMetricsF(chips[i]->font()).horizontalAdvance(titulo))) + 20;
        EXPECT_EQ(chips[i]->geometry(), QRect(x, 5, largura, 22)) << titulo.toStdString();
        x += largura + 6;
    }
    // A row too long for 300 points grows to hold its last chip, which ends no further right
    // than the header's switch and the footer's tag: 14 from the edge.
    ASSERT_GT(chips.back()->geometry().right() + 1 + 14, 300);
    EXPECT_EQ(vista->size(), QSize(chips.back()->geometry().right() + 1 + 14, 32));
    // The minimum keeps a layout from squeezing the row and cutting its last chip.
    EXPECT_EQ(vista->minimumWidth(), vista->width());
}

TEST_F(Painel, ARowThatFitsKeepsItsWidth) {
    // Titles this short leave room to spare, so 300 acts as the lower bound of the width: the row
    // grows when needed but does not shrink to its chips.
    textos = std::make_shared<TextosDeTeste>(std::map<std::string, std::string, std::less<>>{
        {"15 min", "15"}, {"30 min", "30"}, {"1 h", "1"}, {"2 h", "2"}, {"Sempre", "∞"}});
    iniciar();
    std::unique_ptr<QWidgetAction> tempos(Placa::tempos(*app, nullptr));
    EXPECT_EQ(tempos->defaultWidget()->size(), QSize(300, 32));
}

TEST_F(Painel, FooterButtonsFromTheLeftAndTheTagRightAligned) {
    iniciar();
    // The footer is built from the texts alone, without the controller. What its buttons do is
    // tested further down through a whole menu.
    std::unique_ptr<QWidgetAction> rodape(Placa::rodape(app->textos(), nullptr));
    QWidget* vista = rodape->defaultWidget();
    EXPECT_EQ(vista->size(), QSize(300, 26));

    auto botoes = vista->findChildren<QAbstractButton*>();
    std::sort(botoes.begin(), botoes.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    ASSERT_EQ(botoes.size(), 2);
    EXPECT_EQ(botoes[0]->text(), "Sobre");
    EXPECT_EQ(botoes[0]->accessibleName(), "Sobre o Nembra");
    EXPECT_EQ(botoes[1]->text(), "Sair");
    EXPECT_EQ(botoes[1]->accessibleName(), "Sair do Nembra");
    EXPECT_EQ(botoes[0]->x(), 14);
    // bottom() is the last row inside, so 26 - 4 - 1 = 21 leaves 4 free rows under the buttons.
    EXPECT_EQ(botoes[0]->geometry().bottom(), 26 - 4 - 1);

    QLabel* ponto = rotuloComTexto(vista, QStringLiteral("·"));
    ASSERT_NE(ponto, nullptr);
    // The separator's place follows from the width of the first button and the second button's
    // from the separator, with 4 between neighbours, so the check holds for any font.
    EXPECT_EQ(ponto->x(), botoes[0]->geometry().right() + 1 + 4);
    EXPECT_EQ(botoes[1]->x(), ponto->geometry().right() + 1 + 4);

    QLabel* marca = rotuloComTexto(vista, QStringLiteral("SORVANE · TX-09"));
    ASSERT_NE(marca, nullptr);
    // 286 is the width of 300 less the margin of 14, the same edge the header's switch ends at.
    EXPECT_EQ(marca->geometry().right() + 1, 286);
    EXPECT_EQ(marca->geometry().bottom(), 26 - 6 - 1);
    // Either way of asking for a fixed-width font is accepted.
    EXPECT_TRUE(marca->font().fixedPitch() || marca->font().styleHint() == QFont::Monospace);

    const QList<QAction*> eq = plataforma::equivalentes(rodape.get());
    // The separator and the tag have no plain form: only what can be pressed is exported, in the
    // order shown.
    ASSERT_EQ(eq.size(), 2);
    EXPECT_EQ(eq[0]->text(), "Sobre");
    EXPECT_EQ(eq[1]->text(), "Sair");
}

TEST(Interruptor, KnobAndTrackFollowItsState) {
    for (const bool ligado : {false, true}) {
        SCOPED_TRACE(ligado);
        Placa::Interruptor chave(ligado);
        ASSERT_EQ(chave.size(), QSize(34, 20));
        const QImage imagem = chave.grab().toImage();
        const QPalette& p = chave.palette();
        // The knob (16 across) sits 2 from one end; the track shows at the other.
        const QPoint botao = ligado ? QPoint(24, 10) : QPoint(10, 10);
        // Off, the knob spans 2 to 18 with its centre at 10; on, it spans 16 to 32 with its centre
        // at 24. Columns 28 and 6 therefore lie on bare track.
        const QPoint trilho = ligado ? QPoint(6, 10) : QPoint(28, 10);
        EXPECT_EQ(imagem.pixelColor(botao).rgb(), QColor(Qt::white).rgb());
        const QColor fundo = p.color(QPalette::Window);
        // The accent is compared as it is, while the translucent colour of the off state has to be
        // blended with the window first.
        const QColor esperado = ligado ? Cores::destaque(p) : sobre(Cores::quaternario(p), fundo);
        EXPECT_TRUE(perto(imagem.pixelColor(trilho), esperado, 4)) << imagem.pixelColor(trilho).name().toStdString();
    }
}

TEST(Chip, MarkedChipsAreFilledWithTheAccentOthersFaintly) {
    const TextosDeTeste textos;
    for (const bool marcado : {false, true}) {
        SCOPED_TRACE(marcado);
        Placa::Chip chip(QStringLiteral("1 h"), marcado, textos);
        EXPECT_EQ(chip.height(), 22);
        const QImage imagem = chip.grab().toImage();
        const QPalette& p = chip.palette();
        const QColor esperado = marcado ? Cores::destaque(p) : sobre(Cores::quaternario(p), p.color(QPalette::Window));
        // Column 5 is in the padding left of the title and row 11 is halfway down, so the sample
        // hits the fill, clear of both the letters and the round corners.
        EXPECT_TRUE(perto(imagem.pixelColor(5, 11), esperado, 4)) << imagem.pixelColor(5, 11).name().toStdString();
        // The corners are round: the very corner shows no fill.
        EXPECT_FALSE(perto(imagem.pixelColor(0, 0), Cores::destaque(p), 4) && marcado);
        // Some of the title is drawn white on the accent, or in the label colour otherwise.
        bool tinta = false;
        // Scans the area inside the padding and stops at the first hit. The wide tolerance of 40
        // is needed because smoothed letter strokes may not reach the full text colour anywhere.
        for (int x = 10; x < chip.width() - 10 && !tinta; ++x) {
            for (int y = 4; y < 18 && !tinta; ++y) {
                tinta = perto(imagem.pixelColor(x, y), marcado ? QColor(Qt::white) : Cores::rotulo(p), 40);
            }
        }
        EXPECT_TRUE(tinta);
    }
}

TEST_F(Painel, TheSwitchTogglesOrRetriesAndClosesTheMenu) {
    iniciar();
    auto menu = Menu::montar(*app);
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(menu->isVisible());
    // With nothing running, the switch starts a session without end, and the lock must be asked
    // for exactly once.
    menu->findChild<Placa::Interruptor*>()->click();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(app->estado.sessao.eSemPrazo());
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});

    // After a refusal the switch asks for the lock again and sends no event.
    app->receber(Evento::clique());
    // Emptied so that the list checked at the end holds just the refused request and the retry.
    energia->chamadas.clear();
    // A single refusal is prepared. It is used up by the next request, so the retry from the
    // switch succeeds and clears `falhou`.
    energia->respostas = {5};
    app->receber(Evento::ligar(std::nullopt));
    ASSERT_TRUE(app->falhou);
    // A copy taken before the click: the retry must leave the state equal to it, since an event
    // would have toggled or replaced the session.
    const Estado antes = app->estado;
    menu = Menu::montar(*app);
    menu->popup(QPoint(0, 0));
    // The switch shows whether the Mac is really kept awake, so it is off here although a session
    // was asked for.
    EXPECT_FALSE(menu->findChild<Placa::Interruptor*>()->ligado());
    menu->findChild<Placa::Interruptor*>()->click();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(app->estado, antes);
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, tela}));
    EXPECT_FALSE(app->falhou);
}

TEST_F(Painel, ChipsAndTheirPlainFormsStartSessions) {
    iniciar();
    auto menu = Menu::montar(*app);
    menu->popup(QPoint(0, 0));
    chipsDe(menu.get())[1]->click();
    EXPECT_FALSE(menu->isVisible());
    ASSERT_NE(app->estado.sessao.comoAte(), nullptr);
    EXPECT_EQ(app->estado.sessao.comoAte()->duracao, 1800);
    // The exact match relies on the test clock standing still between the click and this check.
    EXPECT_EQ(app->estado.sessao.comoAte()->fim, relogio->agora() + 1800);

    // The menu starts with the header at 0 and the chips at 1.
    auto* tempos = qobject_cast<QWidgetAction*>(menu->actions().at(1));
    ASSERT_NE(tempos, nullptr);
    const QList<QAction*> eq = plataforma::equivalentes(tempos);
    // The plain forms work with the menu already closed, and each choice replaces the running
    // session directly: from 30 minutes to no end, then to 15 minutes.
    eq[4]->trigger();
    EXPECT_TRUE(app->estado.sessao.eSemPrazo());
    eq[0]->trigger();
    ASSERT_NE(app->estado.sessao.comoAte(), nullptr);
    EXPECT_EQ(app->estado.sessao.comoAte()->duracao, 900);
}

TEST_F(Painel, FooterShowsTheWelcomeWindowOrQuits) {
    iniciar();
    auto menu = Menu::montar(*app);
    // The footer is the last item but one, so it is counted from the end and stays right when
    // items are added in the middle.
    auto* rodape = qobject_cast<QWidgetAction*>(menu->actions().at(menu->actions().size() - 2));
    ASSERT_NE(rodape, nullptr);
    auto botoes = rodape->defaultWidget()->findChildren<QAbstractButton*>();
    std::sort(botoes.begin(), botoes.end(), [](auto* a, auto* b) { return a->x() < b->x(); });

    menu->popup(QPoint(0, 0));
    botoes[0]->click();
    EXPECT_FALSE(menu->isVisible());
    // The test only counts requests to show the window or to quit, so pressing "Sair" does not end
    // the test run. Widget and plain form each add one.
    EXPECT_EQ(boasVindas, 1);
    EXPECT_EQ(terminacoes, 0);
    plataforma::equivalentes(rodape)[0]->trigger();
    EXPECT_EQ(boasVindas, 2);

    menu->popup(QPoint(0, 0));
    botoes[1]->click();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(terminacoes, 1);
    plataforma::equivalentes(rodape)[1]->trigger();
    EXPECT_EQ(terminacoes, 2);
}

TEST_F(Painel, WithTheControllerGoneTheControlsOnlyCloseTheMenu) {
    iniciar();
    auto menu = Menu::montar(*app);
    // The menu outlives its controller here. Its controls must notice that and do nothing beyond
    // closing the menu.
    app.reset();
    for (const char* qual : {"chip", "switch", "about", "quit"}) {
        SCOPED_TRACE(qual);
        // Each press closes the menu, so it has to be opened again on every turn for the check
        // below to mean anything.
        menu->popup(QPoint(0, 0));
        if (std::string(qual) == "chip") chipsDe(menu.get())[0]->click();
        if (std::string(qual) == "switch") menu->findChild<Placa::Interruptor*>()->click();
        // The footer's buttons are picked by their text among all the buttons of the menu. For the
        // "chip" and "switch" turns no button matches, so nothing is pressed twice.
        for (auto* b : menu->findChildren<QAbstractButton*>()) {
            if ((std::string(qual) == "quit" && b->text() == "Sair") || (std::string(qual) == "about" && b->text() == "Sobre"))
                b->click();
        }
        EXPECT_FALSE(menu->isVisible());
    }
    EXPECT_EQ(terminacoes, 0);
    EXPECT_EQ(boasVindas, 0);
    EXPECT_TRUE(energia->chamadas.empty());
}

TEST_F(Painel, TheOpenMenuAsDrawn) {
    iniciar();
    // Started before the menu is built, so the drawing should show an amber dot and the second
    // chip marked.
    app->receber(Evento::ligar(1800));
    auto menu = Menu::montar(*app);
    menu->popup(QPoint(0, 0));
    const QImage imagem = menu->grab().toImage();

    auto* topo = qobject_cast<QWidgetAction*>(menu->actions().at(0));
    auto* tempos = qobject_cast<QWidgetAction*>(menu->actions().at(1));
    ASSERT_TRUE(topo && tempos);
    EXPECT_EQ(topo->defaultWidget()->height(), 50);
    QWidget* linha = tempos->defaultWidget();
    EXPECT_EQ(linha->height(), 32);
    // Every chip shows whole, whatever the font.
    EXPECT_TRUE(menu->rect().contains(QRect(linha->mapTo(menu.get(), QPoint(0, 0)), linha->size())));
    EXPECT_LE(chipsDe(linha).back()->geometry().right() + 1, linha->width());
    // The image covers the whole menu, so points inside a panel are first mapped to the menu's
    // coordinates.
    const QPoint ponto = topo->defaultWidget()->mapTo(menu.get(), QPoint(56, 34));
    EXPECT_EQ(imagem.pixelColor(ponto).rgb(), Placa::ambar().rgb());
    Placa::Chip* trinta = chipsDe(tempos->defaultWidget())[1];
    // Column 4 is in the chip's left padding, so the sample shows the accent and not the title.
    const QPoint dentro = trinta->mapTo(menu.get(), QPoint(4, 11));
    EXPECT_TRUE(perto(imagem.pixelColor(dentro), Cores::destaque(trinta->palette()), 4));

    const std::filesystem::path telas = NEMBRA_TELAS;
    // An existing folder is no error here. A picture that cannot be written fails the test at the
    // save below.
    std::filesystem::create_directories(telas);
    EXPECT_TRUE(imagem.save(QString::fromStdString((telas / "menu.png").string())));
    menu->close();
}

// Run twice by CTest: at the normal scale and with QT_SCALE_FACTOR=1.5.
TEST(PainelNoMenu, HeaderChipsAndFooterShareTheMenusWidthWithTheirMargins) {
    struct Caso {
        const char* idioma;
        std::shared_ptr<const Localizacao> textos;  // none: the Portuguese keys
    };
    const std::vector<Caso> casos = {
        {"pt", nullptr},
        {"en", std::make_shared<plataforma::TextosQt>(NEMBRA_QM_INGLES, QLocale(QLocale::English, QLocale::UnitedStates))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.idioma);
        Bancada t;
        // Has to be set before iniciar to take effect. Capturing `c` by reference is fine because
        // the row outlives the Bancada made in this turn.
        if (c.textos) t.maisServicos = [&c](Servicos& s) { s.textos = c.textos; };
        t.iniciar();
        t.app->receber(Evento::ligar(1800));
        auto menu = Menu::montar(*t.app);
        menu->popup(QPoint(0, 0));
        ASSERT_TRUE(menu->isVisible());

        const QList<QAction*> itens = menu->actions();
        QWidget* topo = qobject_cast<QWidgetAction*>(itens.at(0))->defaultWidget();
        QWidget* tempos = qobject_cast<QWidgetAction*>(itens.at(1))->defaultWidget();
        QWidget* rodape = qobject_cast<QWidgetAction*>(itens.at(itens.size() - 2))->defaultWidget();
        // The menu's own width: what a plain item, "Ajustes…" with its shortcut, is given.
        QAction* ajustes = nullptr;
        // Keeps the last visible item that has a shortcut. Its geometry is only meaningful once
        // the menu has been laid out, hence the popup above.
        for (QAction* a : itens) {
            if (!a->shortcut().isEmpty() && a->isVisible()) ajustes = a;
        }
        ASSERT_NE(ajustes, nullptr);
        const int largura = menu->actionGeometry(ajustes).width();
        EXPECT_GE(largura, 300);
        for (QWidget* vista : {topo, tempos, rodape}) {
            EXPECT_EQ(vista->width(), largura);
            EXPECT_EQ(vista->x(), menu->actionGeometry(ajustes).x());
        }

        // The header: the switch 14 from the right edge, the status line up to 16 before it.
        auto* chave = topo->findChild<Placa::Interruptor*>();
        ASSERT_NE(chave, nullptr);
        EXPECT_EQ(chave->geometry().right() + 1, largura - 14);
        // Both header parts are anchored to the right edge. In a menu 320 wide the switch starts
        // at 320 - 14 - 34 = 272 and the status line ends at 256.
        EXPECT_EQ(chave->geometry(), QRect(largura - 14 - 34, 15, 34, 20));
        QLabel* linha = nullptr;
        for (QLabel* l : topo->findChildren<QLabel*>()) {
            // The line stretches with the menu, so only its left edge can identify it here;
            // linhaDe expects a width of exactly 170.
            if (l->x() == 66) linha = l;
        }
        ASSERT_NE(linha, nullptr);
        EXPECT_EQ(linha->geometry().right() + 1, chave->x() - 16);

        // The chips from 12, the last one ending no further right than the switch.
        const auto chips = chipsDe(tempos);
        ASSERT_EQ(chips.size(), 5u);
        EXPECT_EQ(chips.front()->x(), 12);
        EXPECT_LE(chips.back()->geometry().right() + 1, largura - 14);

        // The footer: the buttons from 14, the tag 14 from the right edge.
        auto botoes = rodape->findChildren<QAbstractButton*>();
        std::sort(botoes.begin(), botoes.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
        ASSERT_FALSE(botoes.empty());
        EXPECT_EQ(botoes.front()->x(), 14);
        QLabel* marca = rotuloComTexto(rodape, QStringLiteral("SORVANE · TX-09"));
        ASSERT_NE(marca, nullptr);
        EXPECT_EQ(marca->geometry().right() + 1, largura - 14);

        // As drawn: the switch's knob (on, at its right end) is where the layout says.
        const QImage imagem = menu->grab().toImage();
        const QPoint botao = chave->mapTo(menu.get(), QPoint(24, 10));
        // The image is in device pixels and the layout is not, so the point is scaled first: at a
        // ratio of 1.5, (24, 10) becomes (36, 15).
        EXPECT_EQ(imagem.pixelColor(imagem.devicePixelRatio() * botao).rgb(), QColor(Qt::white).rgb());
        menu->close();
    }
}

TEST(PainelNoMenu, TheStatusLineShowsMarkupAsText) {
    Bancada t;
    t.fontes->info = portatil(false);
    // The trigger needs the app both chosen in the preferences and open. The name carrying the
    // markup is given in both places under the same identifier.
    t.preferir({Gatilho::app}, {{"org.x.Grande", "<b>Big</b> & <i>bold</i>"}});
    t.espaco->apps = {aberto("org.x.Grande", "<b>Big</b> & <i>bold</i>")};
    t.iniciar();
    // Confirms that the tags reach the header unchanged; otherwise the checks on the label would
    // not test markup at all.
    ASSERT_EQ(t.app->linhaDaPlaca(), "Ligado pelo gatilho: <b>Big</b> & <i>bold</i>");

    std::unique_ptr<QWidgetAction> topo(Placa::topo(*t.app, nullptr));
    QWidget* vista = topo->defaultWidget();
    for (QLabel* l : vista->findChildren<QLabel*>()) {
        if (!l->text().isEmpty()) {
            // A QLabel left at its default format guesses from the text and would render these
            // tags as bold and italic.
            EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
        }
    }
    QLabel* linha = linhaDe(vista);
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->accessibleName(), "Ligado pelo gatilho: <b>Big</b> & <i>bold</i>");
    // The very text, at most cut at its tail, in the line's own font.
    const QString mostrado = linha->text();
    // Drops the ellipsis, if there is one, so that what is left must be an exact beginning of the
    // full text. An empty rest would pass that check, so the next one also demands a visible tag.
    const QString inicio = mostrado.endsWith(QChar(0x2026)) ? mostrado.chopped(1) : mostrado;
    EXPECT_TRUE(QStringLiteral("Ligado pelo gatilho: <b>Big</b> & <i>bold</i>").startsWith(inicio)) << mostrado.toStdString();
    EXPECT_TRUE(inicio.contains(QStringLiteral("<b>")));
    EXPECT_EQ(linha->font().weight(), QFont::Normal);
}
