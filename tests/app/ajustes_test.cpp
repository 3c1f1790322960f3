// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QWidgetAction>

#include "app/controller/app_delegate.hpp"
#include "app/menu/menu.hpp"
#include "app/menu/placa.hpp"
#include "app/settings/ajustes.hpp"
#include "app/status/avisos.hpp"
#include "plataforma/ajustes_do_sistema.hpp"
#include "plataforma/linux/sessao/servico_de_login_xdg.hpp"
#include "tests/app/menu_de_teste.hpp"
#include "tests/support/arvore_temporaria.hpp"
#include "tests/support/centro_de_avisos_na_memoria.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/servico_de_login_na_memoria.hpp"

using namespace lumora;
using EstadoDoLogin = plataforma::ServicoDeLogin::Estado;

namespace {

// Checks the settings window on a controller built from in-memory doubles: which rows appear for
// which state, what a click stores, and how the window is placed, sized and reused. Preferences
// and doubles have to be set before iniciarAjustes, which starts the controller on them; after
// that a test shows the window or builds its content alone. Rows are found by position in the
// "opcoes" layout, in the order time label, notices, login item, language, battery. A click may
// replace the whole content, so rows are looked up again after it. The window and the action
// target are shared by the process, hence the clean-up after a test.
struct AjustesDoSistemaContados : plataforma::AjustesDoSistema {
    // Goes up by one per request for the notification settings, so a test can tell one opening
    // from none or from two.
    int notificacoes = 0;
    void abrirNotificacoes() override { ++notificacoes; }
};

// The menu's controller on doubles, with the settings window's services: a notification centre,
// the login item, the desktop's settings and a report action; "Ajustes…" opens the window.
struct BancadaDeAjustes : Bancada {
    // Installs the extra services, starts the controller and then lets the first answers through.
    // What the start reads, such as stored preferences or a replaced login double, must be in
    // place before the call.
    void iniciarAjustes() {
        // The members are read when this lambda runs, not when the bench is built, so a test that
        // resets or replaces `login` before the start gets its own choice into the services.
        maisServicos = [this](Servicos& s) {
            s.criarCentroDeAvisos = [this] { return centro; };
            s.servicoDeLogin = login;
            s.ajustesDoSistema = sistema;
            s.itemDeRelatar = [this](QObject* pai) {
                // Owned by the parent passed in, so nothing here deletes it. The connection writes
                // to the bench's counter, so the bench has to outlive the action's last trigger.
                auto* acao = new QAction(QStringLiteral("Relatar um problema…"), pai);
                QObject::connect(acao, &QAction::triggered, [this] { ++relatos; });
                return acao;
            };
            s.mostrarAjustes = [](AppDelegate& a) { Ajustes::mostrar(a); };
        };
        iniciar();
        // The centre's double answers when told to, not by itself. Delivering here, and then
        // running the posted events, lets the presenter learn its permission before a test looks
        // at the rows.
        centro->entregar();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<CentroDeAvisosNaMemoria> centro = std::make_shared<CentroDeAvisosNaMemoria>();
    // Held as the interface, so that a test can put the real XDG service here or reset it to none.
    std::shared_ptr<plataforma::ServicoDeLogin> login = std::make_shared<ServicoDeLoginNaMemoria>();
    std::shared_ptr<AjustesDoSistemaContados> sistema = std::make_shared<AjustesDoSistemaContados>();
    int relatos = 0;
};

// The window is one for the process: every test leaves it closed, with nothing pending.
class ComAjustes : public ::testing::Test, public BancadaDeAjustes {
protected:
    // The cast is unchecked: call this only while `login` still holds the in-memory double, not
    // after a test has reset it or put another service in.
    ServicoDeLoginNaMemoria& loginNaMemoria() { return static_cast<ServicoDeLoginNaMemoria&>(*login); }
    void TearDown() override {
        if (Ajustes::janela()) Ajustes::janela()->hide();
        // Replaced content is deleted with a deferred delete, which waits for an event loop that
        // does not run here. Sending those events by hand keeps old widgets from reaching into the
        // next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Finds a descendant by its object name. A null root or an unknown name is recorded as a failure
// and gives null; the test goes on, because a function that returns a value cannot use the ASSERT
// macros.
QWidget* filho(QWidget* raiz, const char* nome) {
    auto* w = raiz ? raiz->findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr;
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

// The rows from top to bottom, in layout order; an index into this list is what linha<T>(i) takes.
// An item that is not a widget would come out as null, so "opcoes" is expected to hold widgets
// alone.
std::vector<QWidget*> linhasDe(QWidget* conteudo) {
    std::vector<QWidget*> linhas;
    QLayout* l = filho(conteudo, "opcoes")->layout();
    for (int i = 0; i < l->count(); ++i) linhas.push_back(l->itemAt(i)->widget());
    return linhas;
}

// "[x] title" / "[ ] title" for a check box, "(title)" for a button, "label <choice>" for the
// language row.
std::vector<std::string> descrever(QWidget* conteudo) {
    // Plain rows are recognised by their own type first; composite rows are then told apart by
    // what they contain, the spin box being looked for before the pop-up.
    std::vector<std::string> d;
    for (QWidget* w : linhasDe(conteudo)) {
        if (auto* c = qobject_cast<QCheckBox*>(w)) {
            d.push_back((c->isChecked() ? "[x] " : "[ ] ") + c->text().toStdString());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            d.push_back("(" + b->text().toStdString() + ")");
        } else if (auto* nivel = w->findChild<QSpinBox*>()) {
            // The battery row holds a check box and a spin box in one container and reads "[ ]
            // Parar abaixo de 10% de bateria <10%>". The spin box's text() brings its percent sign
            // along.
            auto* c = w->findChild<QCheckBox*>();
            d.push_back((c && c->isChecked() ? "[x] " : "[ ] ") + (c ? c->text().toStdString() : "?") + " <" +
                        nivel->text().toStdString() + ">");
        } else if (auto* popup = w->findChild<QComboBox*>()) {
            auto* rotulo = w->findChild<QLabel*>();
            d.push_back((rotulo ? rotulo->text().toStdString() : "?") + " <" + popup->currentText().toStdString() + ">");
        } else {
            // A row of an unknown kind keeps its place as "?", so the comparison differs at that
            // row and the ones after it do not shift.
            d.push_back("?");
        }
    }
    return d;
}

// Row `i` of the content on show now, as the widget type the test expects. Nothing is cached,
// since the click before may have replaced the content. A wrong index or type is recorded and
// gives null, so asking for a QPushButton also checks that the row is one.
template <typename T>
T* linha(std::size_t i) {
    const auto linhas = linhasDe(Ajustes::conteudoAtual());
    EXPECT_LT(i, linhas.size());
    auto* w = i < linhas.size() ? qobject_cast<T*>(linhas[i]) : nullptr;
    EXPECT_NE(w, nullptr) << i;
    return w;
}

// Where a centred window's top left corner belongs, counting the window's frame and leaving out
// the area taken by panels. With an area 1920 wide from x = 0 and a frame 420 wide, x is (1920 -
// 420) / 2 = 750.
QPoint centroDaTela(const QWidget& janela) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - janela.frameGeometry().width()) / 2,
            area.y() + (area.height() - janela.frameGeometry().height()) / 2};
}

}  // namespace

// Four starts, each on its own bench, compared row by row without showing the window. A refusal
// turns the notices row into a button even though `avisar` is on, and a login item that awaits
// approval does the same to the third row. An item that is not found reads like one that is not
// registered: an empty box.
TEST(AjustesLinhas, TheRowsFollowThePreferencesThePresenterAndTheLoginItem) {
    struct Caso {
        bool mostrarTempo, avisar, negado;
        EstadoDoLogin login;
        std::vector<std::string> linhas;
    };
    const std::string tempo = "Mostrar tempo restante na barra";
    const std::string avisar = "Avisar quando um gatilho ligar ou desligar";
    const std::string abrir = "Abrir junto com o Mac";
    const std::string idioma = "Idioma: <Automático (segue o Mac)>";
    // The same in the four cases, as none of them touches the guard: off, with 10% as the level on
    // offer.
    const std::string bateria = "[ ] Parar abaixo de 10% de bateria <10%>";
    for (const Caso& c : {
             Caso{false, true, false, EstadoDoLogin::naoRegistrado, {"[ ] " + tempo, "[x] " + avisar, "[ ] " + abrir, idioma, bateria}},
             Caso{true, false, false, EstadoDoLogin::habilitado, {"[x] " + tempo, "[ ] " + avisar, "[x] " + abrir, idioma, bateria}},
             Caso{false, true, true, EstadoDoLogin::naoEncontrado,
                  {"[ ] " + tempo, "(Liberar notificações…)", "[ ] " + abrir, idioma, bateria}},
             Caso{true, true, false, EstadoDoLogin::precisaAprovar,
                  {"[x] " + tempo, "[x] " + avisar, "(Aprovar em Ajustes › Itens de Início…)", idioma, bateria}},
         }) {
        BancadaDeAjustes b;
        Preferencias p;
        p.mostrarTempo = c.mostrarTempo;
        p.avisar = c.avisar;
        p.save(b.defaults);
        if (c.negado) b.centro->estado = plataforma::EstadoDaAutorizacao::negado;
        static_cast<ServicoDeLoginNaMemoria&>(*b.login).atual = c.login;
        b.iniciarAjustes();
        ASSERT_TRUE(b.app->avisos);
        // The presenter hears of the permission asynchronously. Building the rows before it agrees
        // with the double could show the check box where the button belongs.
        ASSERT_TRUE(esperarAte([&] { return b.app->avisos->negado() == c.negado; }));

        // Content built this way belongs to the caller and is not placed in the window, so it can
        // be described and dropped inside the loop.
        const auto conteudo = Ajustes::conteudo(*b.app);
        EXPECT_EQ(descrever(conteudo.get()), c.linhas);
        // Building the rows also points the shared target at this controller; otherwise their
        // clicks would go to the controller of an earlier case.
        EXPECT_EQ(Ajustes::Alvo::compartilhado().app, b.app.get());
    }
}

// With no presenter there is no refusal to show, and with no login service no state to read, so
// both rows fall back to check boxes: the first by its preference, the second empty.
TEST_F(ComAjustes, WithoutAPresenterOrALoginServiceTheCheckBoxesStay) {
    login.reset();
    iniciarAjustes();
    // Dropped after the start, because the start is what creates the presenter.
    app->avisos.reset();
    const auto conteudo = Ajustes::conteudo(*app);
    EXPECT_EQ(descrever(conteudo.get()),
              (std::vector<std::string>{"[x] Mostrar tempo restante na barra",
                                        "[x] Avisar quando um gatilho ligar ou desligar", "[ ] Abrir junto com o Mac",
                                        "Idioma: <Automático (segue o Mac)>",
                                        "[ ] Parar abaixo de 10% de bateria <10%>"}));
    // Nothing to switch: the box stays off.
    Ajustes::mostrar(*app);
    linha<QCheckBox>(2)->click();
    // A click ticks a QCheckBox by itself, so an empty box here means that the row was put back to
    // what the service can tell.
    EXPECT_FALSE(linha<QCheckBox>(2)->isChecked());
}

// One click has to reach three places: the controller's preferences, the stored ones and the
// status item's title, where 900 seconds read " 15min". The window is moved off centre first,
// because a refresh must leave it there, unlike a new showing.
TEST_F(ComAjustes, TheTimeLabelSwitchRedrawsAtOnceAndTheWindowStaysPut) {
    Preferencias p;
    // The time label is on by default, so it is stored as off before the start; the first click
    // then turns it on.
    p.mostrarTempo = false;
    p.save(defaults);
    iniciarAjustes();
    app->receber(Evento::ligar(900));
    ASSERT_TRUE(item->titulo.isEmpty());
    Ajustes::mostrar(*app);
    QWidget* janela = Ajustes::janela();
    janela->move(37, 41);
    const QPoint antes = janela->pos();
    QWidget* velho = Ajustes::conteudoAtual();
    // Compared with "greater than" later on: the click must cause a redraw, but how many it takes
    // is left open.
    const int desenhos = item->desenhos;

    linha<QCheckBox>(0)->click();

    EXPECT_TRUE(app->prefs.mostrarTempo);
    EXPECT_TRUE(Preferencias::load(defaults).mostrarTempo);
    EXPECT_GT(item->desenhos, desenhos);
    EXPECT_EQ(item->titulo, QStringLiteral(" 15min"));
    EXPECT_EQ(janela->pos(), antes);
    EXPECT_NE(Ajustes::conteudoAtual(), velho);
    EXPECT_TRUE(linha<QCheckBox>(0)->isChecked());

    linha<QCheckBox>(0)->click();
    EXPECT_FALSE(Preferencias::load(defaults).mostrarTempo);
    EXPECT_TRUE(item->titulo.isEmpty());
}

// Notices are on when nothing is stored, so a single click turns them off, in the running
// controller as well as in the store.
TEST_F(ComAjustes, TheNoticesSwitchIsSavedAndShown) {
    iniciarAjustes();
    Ajustes::mostrar(*app);
    linha<QCheckBox>(1)->click();
    EXPECT_FALSE(app->prefs.avisar);
    EXPECT_FALSE(Preferencias::load(defaults).avisar);
    EXPECT_FALSE(linha<QCheckBox>(1)->isChecked());
}

TEST_F(ComAjustes, TheBatteryGuardRowSwitchesAndMovesTheLevelAndIsSaved) {
    iniciarAjustes();
    Ajustes::mostrar(*app);
    // The three lambdas search again at each use, because switching the guard may rebuild the
    // content and leave an earlier pointer behind.
    auto linhaDaBateria = [] { return Ajustes::conteudoAtual()->findChild<QWidget*>(QStringLiteral("bateria")); };
    auto caixaDaBateria = [&] { return linhaDaBateria()->findChild<QCheckBox*>(); };
    auto nivel = [&] { return linhaDaBateria()->findChild<QSpinBox*>(QStringLiteral("nivelDaBateria")); };
    ASSERT_NE(linhaDaBateria(), nullptr);
    // The limits match what a request from outside may set: the controller's tests refuse 4 and
    // 51.
    EXPECT_EQ(nivel()->minimum(), 5);
    EXPECT_EQ(nivel()->maximum(), 50);

    // Moving the level while off changes nothing stored, but switching on takes it.
    nivel()->setValue(25);
    // An empty optional means that the guard is off, so there is nowhere to store a level moved
    // meanwhile. It lives in the spin box, and the label follows it.
    EXPECT_FALSE(Preferencias::load(defaults).bateriaMinima.has_value());
    EXPECT_EQ(caixaDaBateria()->text(), QStringLiteral("Parar abaixo de 25% de bateria"));
    caixaDaBateria()->click();
    EXPECT_EQ(app->prefs.bateriaMinima, 25);
    EXPECT_EQ(Preferencias::load(defaults).bateriaMinima, 25);
    EXPECT_TRUE(caixaDaBateria()->isChecked());

    // While on, the level moves the guard itself.
    nivel()->setValue(40);
    EXPECT_EQ(Preferencias::load(defaults).bateriaMinima, 40);

    caixaDaBateria()->click();
    EXPECT_FALSE(app->prefs.bateriaMinima.has_value());
    EXPECT_FALSE(Preferencias::load(defaults).bateriaMinima.has_value());
    EXPECT_FALSE(caixaDaBateria()->isChecked());
    // Switching off clears the stored level, yet the row goes on offering 40 instead of falling
    // back to 10.
    EXPECT_EQ(nivel()->value(), 40);
}

// The refusal has to reach the presenter before the window is shown, or the second row would still
// be a check box.
TEST_F(ComAjustes, RefusedNotificationsOfferTheDesktopsSettings) {
    centro->estado = plataforma::EstadoDaAutorizacao::negado;
    iniciarAjustes();
    ASSERT_TRUE(esperarAte([&] { return app->avisos->negado(); }));
    Ajustes::mostrar(*app);
    QWidget* antes = Ajustes::conteudoAtual();
    linha<QPushButton>(1)->click();
    EXPECT_EQ(sistema->notificacoes, 1);
    EXPECT_EQ(Ajustes::conteudoAtual(), antes);  // the row waits for the next showing
}

// Runs the real XDG service on a temporary folder. The test does not create "autostart" itself, so
// the first click has to end with both the folder and the entry, whose name is the identifier plus
// ".desktop".
TEST_F(ComAjustes, OpeningAtLoginWritesAndRemovesTheAutostartEntry) {
    ArvoreTemporaria arvore;
    const auto pasta = arvore / "autostart";
    login = std::make_shared<plataforma::ServicoDeLoginXdg>(
        pasta,
        plataforma::ServicoDeLoginXdg::Aplicativo{"com.sorvane.nembra", "Nembra", "/opt/Nembra.app/Contents/MacOS/Nembra", ""},
        nullptr);
    iniciarAjustes();
    Ajustes::mostrar(*app);

    linha<QCheckBox>(2)->click();
    EXPECT_TRUE(std::filesystem::exists(pasta / "com.sorvane.nembra.desktop"));
    EXPECT_TRUE(linha<QCheckBox>(2)->isChecked());

    linha<QCheckBox>(2)->click();
    EXPECT_FALSE(std::filesystem::exists(pasta / "com.sorvane.nembra.desktop"));
    EXPECT_FALSE(linha<QCheckBox>(2)->isChecked());
}

TEST_F(ComAjustes, ALoginItemTheSystemRefusesIsLoggedAndStaysOff) {
    loginNaMemoria().erro = "autostart: Read-only file system";
    iniciarAjustes();
    Ajustes::mostrar(*app);
    // Start-up writes to the log too; clearing it here leaves the refusal as the one message to
    // compare.
    diario.limpar();
    linha<QCheckBox>(2)->click();
    EXPECT_EQ(diario.mensagens(), std::vector<std::string>{"abrir com o Mac: autostart: Read-only file system"});
    // The row shows the service's state, not the click: a refused registration leaves the item
    // off, so the box is off as well.
    EXPECT_FALSE(linha<QCheckBox>(2)->isChecked());
}

TEST_F(ComAjustes, ApprovalOpensTheLoginItemsAndTheBoxComesBackOnOnceApproved) {
    loginNaMemoria().atual = EstadoDoLogin::precisaAprovar;
    iniciarAjustes();
    Ajustes::mostrar(*app);
    QWidget* antes = Ajustes::conteudoAtual();
    linha<QPushButton>(2)->click();
    EXPECT_EQ(loginNaMemoria().chamadas, std::vector<std::string>{"abrirAjustes"});
    EXPECT_EQ(Ajustes::conteudoAtual(), antes);

    loginNaMemoria().atual = EstadoDoLogin::habilitado;  // the user approved
    // Approval is given outside the application and the double reports no change, so the row
    // catches up when a refresh reads the service again.
    Ajustes::atualizar();
    EXPECT_TRUE(linha<QCheckBox>(2)->isChecked());
}

TEST_F(ComAjustes, ASecondShowingReusesTheWindowCentredWithNewContent) {
    iniciarAjustes();
    Ajustes::mostrar(*app);
    QWidget* janela = Ajustes::janela();
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Ajustes do Nembra"));
    EXPECT_EQ(janela->pos(), centroDaTela(*janela));
    // A QPointer turns null when its widget is destroyed, which is how the test sees below that
    // the first content is really gone.
    QPointer<QWidget> primeiro = Ajustes::conteudoAtual();

    janela->move(5, 7);
    Ajustes::mostrar(*app);
    EXPECT_EQ(Ajustes::janela(), janela);
    EXPECT_EQ(janela->pos(), centroDaTela(*janela));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primeiro.isNull());
    // Direct children alone are counted: a showing that added its content without removing the one
    // before would give 2.
    EXPECT_EQ(janela->findChildren<QWidget*>(QStringLiteral("conteudo"), Qt::FindDirectChildrenOnly).size(), 1);

    // Closing only hides it; the next showing is the same window again.
    janela->close();
    EXPECT_FALSE(janela->isVisible());
    Ajustes::mostrar(*app);
    EXPECT_EQ(Ajustes::janela(), janela);
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(ComAjustes, The420PointWindowFitsItsContentAndIsNotResizable) {
    iniciarAjustes();
    Ajustes::mostrar(*app);
    // Lets the layout settle, so that the sizes read below are final.
    QCoreApplication::processEvents();
    QWidget* janela = Ajustes::janela();
    QWidget* conteudo = Ajustes::conteudoAtual();
    EXPECT_EQ(janela->width(), 420);
    EXPECT_EQ(conteudo->width(), 420);
    EXPECT_EQ(janela->height(), conteudo->sizeHint().height());
    // Equal minimum and maximum sizes are what make the window fixed.
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize());
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowMaximizeButtonHint);

    const QMargins margens = conteudo->layout()->contentsMargins();
    EXPECT_EQ(margens, QMargins(20, 20, 20, 16));
    EXPECT_EQ(conteudo->layout()->spacing(), 14);
    EXPECT_EQ(filho(conteudo, "opcoes")->layout()->spacing(), 10);
    // The window's 420 less the side margins of 20 each leaves 380 for every block.
    for (const char* nome : {"opcoes", "separador", "rodape"}) EXPECT_EQ(filho(conteudo, nome)->width(), 380) << nome;
    EXPECT_EQ(qobject_cast<QFrame*>(filho(conteudo, "separador"))->frameShape(), QFrame::HLine);

    // The report button at the left of the footer, the tag at its right.
    auto* relatar = qobject_cast<QPushButton*>(filho(conteudo, "relatar"));
    auto* etiqueta = qobject_cast<QLabel*>(filho(conteudo, "etiqueta"));
    ASSERT_TRUE(relatar && etiqueta);
    EXPECT_EQ(relatar->x(), 0);
    // QRect::right() is the last column inside the rectangle, so 379 is flush with the edge of a
    // footer 380 wide.
    EXPECT_EQ(etiqueta->geometry().right(), 379);
    EXPECT_EQ(etiqueta->text(), QStringLiteral("SORVANE · TX-09"));
    // The menu's tag in the same unit: 10.5 pixels, smaller than the window's own text.
    std::unique_ptr<QWidgetAction> rodape(Placa::rodape(app->textos(), nullptr));
    // The menu's footer has no label name to go by, so its tag is found by having the same text as
    // the window's.
    QLabel* daPlaca = nullptr;
    for (QLabel* l : rodape->defaultWidget()->findChildren<QLabel*>()) {
        if (l->text() == etiqueta->text()) daPlaca = l;
    }
    ASSERT_NE(daPlaca, nullptr);
    EXPECT_EQ(etiqueta->font(), daPlaca->font());
    // Points are turned back into pixels with the label's own resolution: at 96 dots per inch,
    // 10.5 pixels are 7.875 points.
    EXPECT_NEAR(etiqueta->font().pointSizeF() * etiqueta->logicalDpiY() / 72.0, 10.5, 1e-9);
    EXPECT_LT(QFontInfo(etiqueta->font()).pixelSize(), QFontInfo(relatar->font()).pixelSize());
    EXPECT_EQ(etiqueta->font().weight(), QFont::DemiBold);
    EXPECT_EQ(relatar->text(), QStringLiteral("Relatar um problema…"));
    relatar->click();
    EXPECT_EQ(relatos, 1);

    const QImage imagem = janela->grab().toImage();
    // A grabbed image is in device pixels: at a ratio of 2 it is 840 wide.
    EXPECT_EQ(imagem.width(), 420 * static_cast<int>(imagem.devicePixelRatio()));
    const std::filesystem::path telas = NEMBRA_TELAS;
    std::filesystem::create_directories(telas);
    EXPECT_TRUE(imagem.save(QString::fromStdString((telas / "ajustes.png").string())));
}

TEST_F(ComAjustes, RefreshingAHiddenWindowOrForAGoneControllerDoesNothing) {
    iniciarAjustes();
    Ajustes::mostrar(*app);
    Ajustes::janela()->hide();
    QWidget* antes = Ajustes::conteudoAtual();
    Ajustes::atualizar();
    EXPECT_EQ(Ajustes::conteudoAtual(), antes);

    Ajustes::mostrar(*app);
    antes = Ajustes::conteudoAtual();
    // Taken before the controller goes. The check box stays alive in the window, so its click has
    // to find a target that notices the controller is gone.
    QCheckBox* tempo = linha<QCheckBox>(0);
    app.reset();
    tempo->click();
    EXPECT_EQ(Ajustes::conteudoAtual(), antes);
}

TEST_F(ComAjustes, TheMenusSettingsItemOpensTheWindow) {
    iniciarAjustes();
    // The clean-up between tests hides the window without destroying it, so one from an earlier
    // test may exist; hiding it first makes the visibility check below mean something.
    if (Ajustes::janela()) Ajustes::janela()->hide();
    Menu::Alvo::compartilhado().app = app.get();
    Menu::Alvo::compartilhado().ajustes();
    ASSERT_NE(Ajustes::janela(), nullptr);
    EXPECT_TRUE(Ajustes::janela()->isVisible());
}

namespace {

// Looked up anew at each call, because a choice rebuilds the content and its pop-up with it.
QComboBox* popupDoIdioma() {
    auto* p = Ajustes::conteudoAtual() ? Ajustes::conteudoAtual()->findChild<QComboBox*>(QStringLiteral("idioma")) : nullptr;
    EXPECT_NE(p, nullptr);
    return p;
}

// What the user does: picks the entry at `indice` in the pop-up.
void escolher(int indice) {
    QComboBox* p = popupDoIdioma();
    // Moving the index from code does not emit `activated`, which Qt keeps for a choice by the
    // user, so the signal is sent by hand on the next line.
    p->setCurrentIndex(indice);
    Q_EMIT p->activated(indice);
}

std::vector<std::string> entradasDe(const QComboBox& p) {
    std::vector<std::string> e;
    for (int i = 0; i < p.count(); ++i) e.push_back(p.itemText(i).toStdString());
    return e;
}

}  // namespace

// The pop-up goes by the first stored language and ignores its region: {"pt-PT", "en"} shows
// "Português". A language that is not on offer, such as "fr", shows the automatic entry, as does
// having no override.
TEST_F(ComAjustes, ThePopUpShowsTheLanguageInEffect) {
    struct Caso {
        std::optional<Valor> override;
        const char* mostrado;
    };
    for (const Caso& c : {Caso{std::nullopt, "Automático (segue o Mac)"}, Caso{Valor(Valor::Lista{"en"}), "English"},
                          Caso{Valor(Valor::Lista{"pt-PT", "en"}), "Português"},
                          Caso{Valor(Valor::Lista{"fr"}), "Automático (segue o Mac)"}}) {
        BancadaDeAjustes b;
        b.defaults.gravar("AppleLanguages", c.override);
        b.iniciarAjustes();
        Ajustes::mostrar(*b.app);
        QComboBox* p = popupDoIdioma();
        EXPECT_EQ(entradasDe(*p), (std::vector<std::string>{"Automático (segue o Mac)", "Português", "English"}));
        EXPECT_EQ(p->currentText().toStdString(), c.mostrado);
        EXPECT_EQ(p->accessibleName(), QStringLiteral("Idioma"));
        // One action for each entry, at the same index; a choice is looked up by that index.
        EXPECT_EQ(Ajustes::Alvo::compartilhado().acoesDoIdioma.size(), 3u);
    }
}

TEST_F(ComAjustes, ChoosingTheLanguageInEffectChangesNothing) {
    defaults.gravar("AppleLanguages", Valor(Valor::Lista{"en"}));
    iniciarAjustes();
    app->receber(Evento::ligar(900));  // an alert would be asked for
    Ajustes::mostrar(*app);
    QComboBox* antes = popupDoIdioma();

    // Entry 2 is "English", the language already stored. Even so the content is rebuilt, which is
    // why the pop-up below is a different widget.
    escolher(2);
    EXPECT_TRUE(alertas->mostrados.empty());
    EXPECT_TRUE(tarefas->inicios.empty());
    EXPECT_EQ(terminacoes, 0);
    EXPECT_NE(popupDoIdioma(), antes);
    EXPECT_EQ(popupDoIdioma()->currentText(), QStringLiteral("English"));
}

TEST_F(ComAjustes, AnotherLanguageIsStoredAndTheAppReopens) {
    iniciarAjustes();
    Ajustes::mostrar(*app);
    escolher(1);
    EXPECT_TRUE(alertas->mostrados.empty());  // sleeping normally: no question
    // The entry reads "Português", but what is stored is the full code "pt-BR".
    EXPECT_EQ(defaults.listaDeTextos("AppleLanguages"), std::vector<std::string>{"pt-BR"});
    // Reopening takes both halves: a shell task started for the new copy and one termination of
    // this one.
    ASSERT_EQ(tarefas->inicios.size(), 1u);
    EXPECT_EQ(tarefas->inicios[0].programa, "/bin/sh");
    EXPECT_EQ(terminacoes, 1);
    EXPECT_EQ(popupDoIdioma()->currentText(), QStringLiteral("Português"));
}

TEST_F(ComAjustes, CancellingTheLanguageAlertShowsTheLanguageInEffectAgain) {
    iniciarAjustes();
    app->receber(Evento::ligar(900));
    Ajustes::mostrar(*app);
    alertas->respostas = {1};  // "Cancelar"
    escolher(2);
    ASSERT_EQ(alertas->mostrados.size(), 1u);
    EXPECT_EQ(alertas->mostrados[0].botoes, (std::vector<std::string>{"Trocar idioma", "Cancelar"}));
    // Nothing may be written before the answer. The pop-up already stands at "English" by then, so
    // the refresh is what brings it back.
    EXPECT_FALSE(defaults.existe("AppleLanguages"));
    EXPECT_TRUE(tarefas->inicios.empty());
    EXPECT_EQ(popupDoIdioma()->currentText(), QStringLiteral("Automático (segue o Mac)"));
}

TEST_F(ComAjustes, AChoiceOutsideTheStoredEntriesOnlyRefreshes) {
    iniciarAjustes();
    Ajustes::mostrar(*app);
    QWidget* antes = Ajustes::conteudoAtual();
    // The valid indexes are 0 to 2; -1 is what a QComboBox gives for no selection, and 3 is the
    // first one past the end.
    for (int indice : {-1, 3, 9}) Ajustes::Alvo::compartilhado().escolheuIdioma(indice);
    EXPECT_TRUE(tarefas->inicios.empty());
    EXPECT_FALSE(defaults.existe("AppleLanguages"));
    EXPECT_NE(Ajustes::conteudoAtual(), antes);
}
