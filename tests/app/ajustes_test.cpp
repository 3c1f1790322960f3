#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

#include "app/controller/app_delegate.hpp"
#include "app/settings/ajustes.hpp"
#include "app/status/avisos.hpp"
#include "plataforma/ajustes_do_sistema.hpp"
#include "plataforma/linux/servico_de_login_xdg.hpp"
#include "tests/support/arvore_temporaria.hpp"
#include "tests/support/centro_de_avisos_na_memoria.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/energia_gravada.hpp"
#include "tests/support/item_de_teste.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/relogio_de_teste.hpp"
#include "tests/support/sensores_na_memoria.hpp"
#include "tests/support/servico_de_login_na_memoria.hpp"
#include "tests/support/textos_de_teste.hpp"

using namespace lumora;
using EstadoDoLogin = plataforma::ServicoDeLogin::Estado;

namespace {

struct AjustesDoSistemaContados : plataforma::AjustesDoSistema {
    int notificacoes = 0;
    void abrirNotificacoes() override { ++notificacoes; }
};

// One controller on doubles of every port, with the settings window's services.
struct Bancada {
    void iniciar() {
        Servicos s;
        s.relogio = relogio;
        s.energia = energia;
        s.fontesDeEnergia = fontes;
        s.telas = telas;
        s.espaco = espaco;
        s.criarItem = [this] {
            auto novo = std::make_unique<ItemDeTeste>();
            item = novo.get();
            return novo;
        };
        s.criarCentroDeAvisos = [this] { return centro; };
        s.identificador = "com.sorvane.nembra";
        s.textos = textos;
        s.hora = std::make_shared<HoraDeTeste>();
        s.servicoDeLogin = login;
        s.ajustesDoSistema = sistema;
        s.itemDeRelatar = [this](QObject* pai) {
            auto* acao = new QAction(QStringLiteral("Relatar um problema…"), pai);
            QObject::connect(acao, &QAction::triggered, [this] { ++relatos; });
            return acao;
        };
        app = std::make_unique<AppDelegate>(defaults, std::move(s));
        app->applicationDidFinishLaunching();
        centro->entregar();
        QCoreApplication::processEvents();
    }

    DiarioCapturado diario;
    DefaultsNaMemoria defaults;
    std::shared_ptr<RelogioDeTeste> relogio = std::make_shared<RelogioDeTeste>();
    std::shared_ptr<EnergiaGravada> energia = std::make_shared<EnergiaGravada>();
    std::shared_ptr<FontesDeEnergiaNaMemoria> fontes = std::make_shared<FontesDeEnergiaNaMemoria>();
    std::shared_ptr<TelasNaMemoria> telas = std::make_shared<TelasNaMemoria>();
    std::shared_ptr<EspacoNaMemoria> espaco = std::make_shared<EspacoNaMemoria>();
    std::shared_ptr<CentroDeAvisosNaMemoria> centro = std::make_shared<CentroDeAvisosNaMemoria>();
    std::shared_ptr<TextosDeTeste> textos = std::make_shared<TextosDeTeste>();
    std::shared_ptr<plataforma::ServicoDeLogin> login = std::make_shared<ServicoDeLoginNaMemoria>();
    std::shared_ptr<AjustesDoSistemaContados> sistema = std::make_shared<AjustesDoSistemaContados>();
    ItemDeTeste* item = nullptr;
    int relatos = 0;
    std::unique_ptr<AppDelegate> app;
};

// The window is one for the process: every test leaves it closed, with nothing pending.
class ComAjustes : public ::testing::Test, public Bancada {
protected:
    ServicoDeLoginNaMemoria& loginNaMemoria() { return static_cast<ServicoDeLoginNaMemoria&>(*login); }
    void TearDown() override {
        if (Ajustes::janela()) Ajustes::janela()->hide();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QWidget* filho(QWidget* raiz, const char* nome) {
    auto* w = raiz ? raiz->findChild<QWidget*>(QString::fromLatin1(nome)) : nullptr;
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

std::vector<QWidget*> linhasDe(QWidget* conteudo) {
    std::vector<QWidget*> linhas;
    QLayout* l = filho(conteudo, "opcoes")->layout();
    for (int i = 0; i < l->count(); ++i) linhas.push_back(l->itemAt(i)->widget());
    return linhas;
}

// "[x] title" / "[ ] title" for a check box, "(title)" for a button.
std::vector<std::string> descrever(QWidget* conteudo) {
    std::vector<std::string> d;
    for (QWidget* w : linhasDe(conteudo)) {
        if (auto* c = qobject_cast<QCheckBox*>(w)) {
            d.push_back((c->isChecked() ? "[x] " : "[ ] ") + c->text().toStdString());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            d.push_back("(" + b->text().toStdString() + ")");
        } else {
            d.push_back("?");
        }
    }
    return d;
}

template <typename T>
T* linha(std::size_t i) {
    const auto linhas = linhasDe(Ajustes::conteudoAtual());
    EXPECT_LT(i, linhas.size());
    auto* w = i < linhas.size() ? qobject_cast<T*>(linhas[i]) : nullptr;
    EXPECT_NE(w, nullptr) << i;
    return w;
}

QPoint centroDaTela(const QWidget& janela) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {area.x() + (area.width() - janela.frameGeometry().width()) / 2,
            area.y() + (area.height() - janela.frameGeometry().height()) / 2};
}

}  // namespace

TEST(AjustesLinhas, TheRowsFollowThePreferencesThePresenterAndTheLoginItem) {
    struct Caso {
        bool mostrarTempo, avisar, negado;
        EstadoDoLogin login;
        std::vector<std::string> linhas;
    };
    const std::string tempo = "Mostrar tempo restante na barra";
    const std::string avisar = "Avisar quando um gatilho ligar ou desligar";
    const std::string abrir = "Abrir junto com o Mac";
    for (const Caso& c : {
             Caso{false, true, false, EstadoDoLogin::naoRegistrado, {"[ ] " + tempo, "[x] " + avisar, "[ ] " + abrir}},
             Caso{true, false, false, EstadoDoLogin::habilitado, {"[x] " + tempo, "[ ] " + avisar, "[x] " + abrir}},
             Caso{false, true, true, EstadoDoLogin::naoEncontrado,
                  {"[ ] " + tempo, "(Liberar notificações…)", "[ ] " + abrir}},
             Caso{true, true, false, EstadoDoLogin::precisaAprovar,
                  {"[x] " + tempo, "[x] " + avisar, "(Aprovar em Ajustes › Itens de Início…)"}},
         }) {
        Bancada b;
        Preferencias p;
        p.mostrarTempo = c.mostrarTempo;
        p.avisar = c.avisar;
        p.save(b.defaults);
        if (c.negado) b.centro->estado = plataforma::EstadoDaAutorizacao::negado;
        static_cast<ServicoDeLoginNaMemoria&>(*b.login).atual = c.login;
        b.iniciar();
        ASSERT_TRUE(b.app->avisos);
        ASSERT_TRUE(esperarAte([&] { return b.app->avisos->negado() == c.negado; }));

        const auto conteudo = Ajustes::conteudo(*b.app);
        EXPECT_EQ(descrever(conteudo.get()), c.linhas);
        EXPECT_EQ(Ajustes::Alvo::compartilhado().app, b.app.get());
    }
}

TEST_F(ComAjustes, WithoutAPresenterOrALoginServiceTheCheckBoxesStay) {
    login.reset();
    iniciar();
    app->avisos.reset();
    const auto conteudo = Ajustes::conteudo(*app);
    EXPECT_EQ(descrever(conteudo.get()),
              (std::vector<std::string>{"[x] Mostrar tempo restante na barra",
                                        "[x] Avisar quando um gatilho ligar ou desligar", "[ ] Abrir junto com o Mac"}));
    // Nothing to switch: the box stays off.
    Ajustes::mostrar(*app);
    linha<QCheckBox>(2)->click();
    EXPECT_FALSE(linha<QCheckBox>(2)->isChecked());
}

TEST_F(ComAjustes, TheTimeLabelSwitchRedrawsAtOnceAndTheWindowStaysPut) {
    Preferencias p;
    p.mostrarTempo = false;
    p.save(defaults);
    iniciar();
    app->receber(Evento::ligar(900));
    ASSERT_TRUE(item->titulo.isEmpty());
    Ajustes::mostrar(*app);
    QWidget* janela = Ajustes::janela();
    janela->move(37, 41);
    const QPoint antes = janela->pos();
    QWidget* velho = Ajustes::conteudoAtual();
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

TEST_F(ComAjustes, TheNoticesSwitchIsSavedAndShown) {
    iniciar();
    Ajustes::mostrar(*app);
    linha<QCheckBox>(1)->click();
    EXPECT_FALSE(app->prefs.avisar);
    EXPECT_FALSE(Preferencias::load(defaults).avisar);
    EXPECT_FALSE(linha<QCheckBox>(1)->isChecked());
}

TEST_F(ComAjustes, RefusedNotificationsOfferTheDesktopsSettings) {
    centro->estado = plataforma::EstadoDaAutorizacao::negado;
    iniciar();
    ASSERT_TRUE(esperarAte([&] { return app->avisos->negado(); }));
    Ajustes::mostrar(*app);
    QWidget* antes = Ajustes::conteudoAtual();
    linha<QPushButton>(1)->click();
    EXPECT_EQ(sistema->notificacoes, 1);
    EXPECT_EQ(Ajustes::conteudoAtual(), antes);  // the row waits for the next showing
}

TEST_F(ComAjustes, OpeningAtLoginWritesAndRemovesTheAutostartEntry) {
    ArvoreTemporaria arvore;
    const auto pasta = arvore / "autostart";
    login = std::make_shared<plataforma::ServicoDeLoginXdg>(
        pasta,
        plataforma::ServicoDeLoginXdg::Aplicativo{"com.sorvane.nembra", "Nembra", "/opt/Nembra.app/Contents/MacOS/Nembra", ""},
        nullptr);
    iniciar();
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
    iniciar();
    Ajustes::mostrar(*app);
    diario.limpar();
    linha<QCheckBox>(2)->click();
    EXPECT_EQ(diario.mensagens(), std::vector<std::string>{"abrir com o Mac: autostart: Read-only file system"});
    EXPECT_FALSE(linha<QCheckBox>(2)->isChecked());
}

TEST_F(ComAjustes, ApprovalOpensTheLoginItemsAndTheBoxComesBackOnOnceApproved) {
    loginNaMemoria().atual = EstadoDoLogin::precisaAprovar;
    iniciar();
    Ajustes::mostrar(*app);
    QWidget* antes = Ajustes::conteudoAtual();
    linha<QPushButton>(2)->click();
    EXPECT_EQ(loginNaMemoria().chamadas, std::vector<std::string>{"abrirAjustes"});
    EXPECT_EQ(Ajustes::conteudoAtual(), antes);

    loginNaMemoria().atual = EstadoDoLogin::habilitado;  // the user approved
    Ajustes::atualizar();
    EXPECT_TRUE(linha<QCheckBox>(2)->isChecked());
}

TEST_F(ComAjustes, ASecondShowingReusesTheWindowCentredWithNewContent) {
    iniciar();
    Ajustes::mostrar(*app);
    QWidget* janela = Ajustes::janela();
    ASSERT_NE(janela, nullptr);
    EXPECT_TRUE(janela->isVisible());
    EXPECT_EQ(janela->windowTitle(), QStringLiteral("Ajustes do Nembra"));
    EXPECT_EQ(janela->pos(), centroDaTela(*janela));
    QPointer<QWidget> primeiro = Ajustes::conteudoAtual();

    janela->move(5, 7);
    Ajustes::mostrar(*app);
    EXPECT_EQ(Ajustes::janela(), janela);
    EXPECT_EQ(janela->pos(), centroDaTela(*janela));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(primeiro.isNull());
    EXPECT_EQ(janela->findChildren<QWidget*>(QStringLiteral("conteudo"), Qt::FindDirectChildrenOnly).size(), 1);

    // Closing only hides it; the next showing is the same window again.
    janela->close();
    EXPECT_FALSE(janela->isVisible());
    Ajustes::mostrar(*app);
    EXPECT_EQ(Ajustes::janela(), janela);
    EXPECT_TRUE(janela->isVisible());
}

TEST_F(ComAjustes, The420PointWindowFitsItsContentAndIsNotResizable) {
    iniciar();
    Ajustes::mostrar(*app);
    QCoreApplication::processEvents();
    QWidget* janela = Ajustes::janela();
    QWidget* conteudo = Ajustes::conteudoAtual();
    EXPECT_EQ(janela->width(), 420);
    EXPECT_EQ(conteudo->width(), 420);
    EXPECT_EQ(janela->height(), conteudo->sizeHint().height());
    EXPECT_EQ(janela->minimumSize(), janela->maximumSize());
    EXPECT_FALSE(janela->windowFlags() & Qt::WindowMaximizeButtonHint);

    const QMargins margens = conteudo->layout()->contentsMargins();
    EXPECT_EQ(margens, QMargins(20, 20, 20, 16));
    EXPECT_EQ(conteudo->layout()->spacing(), 14);
    EXPECT_EQ(filho(conteudo, "opcoes")->layout()->spacing(), 10);
    for (const char* nome : {"opcoes", "separador", "rodape"}) EXPECT_EQ(filho(conteudo, nome)->width(), 380) << nome;
    EXPECT_EQ(qobject_cast<QFrame*>(filho(conteudo, "separador"))->frameShape(), QFrame::HLine);

    // The report button at the left of the footer, the tag at its right.
    auto* relatar = qobject_cast<QPushButton*>(filho(conteudo, "relatar"));
    auto* etiqueta = qobject_cast<QLabel*>(filho(conteudo, "etiqueta"));
    ASSERT_TRUE(relatar && etiqueta);
    EXPECT_EQ(relatar->x(), 0);
    EXPECT_EQ(etiqueta->geometry().right(), 379);
    EXPECT_EQ(etiqueta->text(), QStringLiteral("SORVANE · TX-09"));
    EXPECT_DOUBLE_EQ(etiqueta->font().pointSizeF(), 10.5);
    EXPECT_EQ(etiqueta->font().weight(), QFont::DemiBold);
    EXPECT_EQ(relatar->text(), QStringLiteral("Relatar um problema…"));
    relatar->click();
    EXPECT_EQ(relatos, 1);
}

TEST_F(ComAjustes, RefreshingAHiddenWindowOrForAGoneControllerDoesNothing) {
    iniciar();
    Ajustes::mostrar(*app);
    Ajustes::janela()->hide();
    QWidget* antes = Ajustes::conteudoAtual();
    Ajustes::atualizar();
    EXPECT_EQ(Ajustes::conteudoAtual(), antes);

    Ajustes::mostrar(*app);
    antes = Ajustes::conteudoAtual();
    QCheckBox* tempo = linha<QCheckBox>(0);
    app.reset();
    tempo->click();
    EXPECT_EQ(Ajustes::conteudoAtual(), antes);
}
