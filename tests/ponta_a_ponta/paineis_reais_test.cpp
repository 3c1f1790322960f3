// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle in the status areas of the panels Debian ships, each on a private X server and
// private buses with a test session manager: xfce4-panel's status tray, lxqt-panel's status notifier and
// gtk-sni-tray. None of them asks the item for its menu; they draw the exported one. A left
// click toggles, the host's right-click menu starts a half-hour session, and the eye keeps its
// shape after the host's recolouring. Screens are kept under the build's screens/ folder.
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <thread>

#include "core/preferencias.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/ponta_a_ponta/menu_desenhado.hpp"
#include "tests/ponta_a_ponta/painel_real.hpp"
#include "tests/support/app_de_prova.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/ler_arquivo.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/xvfb_de_teste.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using Tipo = PainelReal::Tipo;

namespace {

const QString interfaceDoItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString caminhoDoItem = QStringLiteral("/StatusNotifierItem");

std::size_t contar(const std::vector<std::string>& linhas, const char* inicio) {
    std::size_t n = 0;
    for (const auto& l : linhas)
        if (l.rfind(inicio, 0) == 0) ++n;
    return n;
}

class PainelDeVerdade : public ::testing::TestWithParam<Tipo> {
protected:
    explicit PainelDeVerdade(const std::string& tela = "480x270x24") : x(tela) {}

    void SetUp() override {
        ASSERT_TRUE(raiz.isValid());
        base = raiz.path().toStdString();
        ambiente = ambienteDoPacote(base, sessao, sistema);
        {
            lumora::Preferencias prefs;
            prefs.avisar = false;
            prepararPreferencias(base, prefs);
        }
        ASSERT_FALSE(x.nome().empty()) << "Xvfb did not start";
        static int vez = 0;
        ++vez;
        pares.sessaoGnome(sessao.conectar(QStringLiteral("paineis-sessao-gnome-%1").arg(vez)));
        conexao = sessao.conectar(QStringLiteral("paineis-teste-%1").arg(vez));
        host = std::make_unique<HostDeTeste>(sessao, QStringLiteral("paineis-host-%1").arg(vez));
        ambiente.insert("DISPLAY", QString::fromStdString(x.nome()));
        painel = std::make_unique<PainelReal>(GetParam(), ambiente, base / "painel");
        QDir().mkpath(telas);
    }

    void TearDown() override {
        if (nembra.state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(nembra.processId()), SIGTERM);
            if (!nembra.waitForFinished(10000)) {
                nembra.kill();
                nembra.waitForFinished(5000);
            }
        }
        painel.reset();
    }

    void guardar(const QImage& imagem, const char* nome) {
        imagem.save(telas + QStringLiteral("/%1-%2.png").arg(PainelReal::nome(GetParam()), nome));
    }

    QVariant doItem(const QString& nome) { return host->uma(item, caminhoDoItem, interfaceDoItem, nome); }

    // The panel, then the bundle, until its closed eye is on the panel: `item`, `centro` (where
    // to click it), `fundo` (the panel's colour there) and `fechado`. Only the eye is in the
    // panel's strip, so pictures of the eye are read over the whole strip (`faixa`): a host
    // may draw it at another size once it has settled.
    void abrirPainelENembra() {
        ASSERT_TRUE(painel->iniciar(conexao)) << PainelReal::nome(GetParam()) << " did not start:\n" << painel->saida();
        const QImage vazio = painel->telaParada();
        nembra.setProcessEnvironment(ambiente);
        nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        nembra.start(NEMBRA_EXECUTAVEL, {});
        ASSERT_TRUE(nembra.waitForStarted());
        ASSERT_TRUE(esperarAte(
            [&] {
                const auto itens = painel->itens(conexao);
                if (!itens.empty()) item = itens.front();
                return !itens.empty();
            },
            20000))
            << "the bundle never registered with the panel";
        const auto achado = painel->acharIcone(vazio);
        ASSERT_TRUE(achado) << "no eye reached the panel";
        centro = achado->center();
        fundo = vazio.pixel(centro);
        fechado = painel->telaParada();
        guardar(fechado, "fechado");
    }

    // A click on the eye, the pointer then moved off the panel, so no hover highlight is in the
    // pictures. Clicks come further apart than a double click: GTK hosts turn a second press
    // soon after the first into a second activation.
    bool clicar(const char* botao) {
        return painel->rodar("xdotool", {"sleep", "0.6", "mousemove", QString::number(centro.x()),
                                         QString::number(centro.y()), "click", botao, "mousemove", "400", "200"});
    }

    // The first screen whose eye differs from `antes` in more than `pixels` pixels of ink.
    std::optional<QImage> outroOlho(const QImage& antes, int pixels) {
        return painel->esperarTela([&](const QImage& t) { return diferencaDeTinta(antes, t, faixa, fundo) > pixels; });
    }

    QTemporaryDir raiz;
    fs::path base;
    XvfbDeTeste x;
    BarramentoPrivado sessao, sistema;
    Pares pares;
    QDBusConnection conexao{QString()};
    std::unique_ptr<HostDeTeste> host;
    QProcessEnvironment ambiente;
    std::unique_ptr<PainelReal> painel;
    QProcess nembra;
    QString item;
    const QRect faixa = PainelReal::faixa();
    QPoint centro;
    QRgb fundo = 0;
    QImage fechado;
    const QString telas = QStringLiteral(NEMBRA_TELAS);
};

class OlhoNoPainel : public PainelDeVerdade {};

// Room below the strip for the menu and its submenus, three levels deep.
class SubmenuNoPainel : public PainelDeVerdade {
protected:
    SubmenuNoPainel() : PainelDeVerdade("480x640x24") {}
};

}  // namespace

// Printed by name in test names and messages.
void PrintTo(Tipo tipo, std::ostream* saida) { *saida << PainelReal::nome(tipo); }

TEST_P(PainelDeVerdade, AClickTogglesAndTheHostsMenuStartsAHalfHourSession) {
    abrirPainelENembra();
    if (HasFatalFailure()) return;
    // The host draws the menu itself: it is exported, and a left click is a plain click.
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(doItem("Menu")).path(), "/MenuBar");
    EXPECT_FALSE(doItem("ItemIsMenu").toBool());

    // Left click: held through the session manager, the eye opens.
    ASSERT_TRUE(clicar("1"));
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Inhibit") == 1; }, 10s))
        << "the click asked for no inhibition";
    ASSERT_TRUE(outroOlho(fechado, 15)) << "the eye did not open (or looks like the closed one)";
    const QImage aberto = painel->telaParada();
    guardar(aberto, "aberto");

    // Left click again: released, closed.
    ASSERT_TRUE(clicar("1"));
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Uninhibit") == 1; }, 10s));
    ASSERT_TRUE(outroOlho(aberto, 15)) << "the eye did not close";
    EXPECT_EQ(contar(pares.registro.linhas(), "gnome.Inhibit"), 1u);

    // Right click: the host draws our exported menu below its strip; its "30 min", chosen with
    // the keyboard as a person could (past the header line, the switch and "15 min"), starts
    // a half-hour session.
    const QImage antesDoMenu = painel->telaParada();
    const QRect abaixo(0, PainelReal::faixa().bottom() + 1, 480, 270 - PainelReal::faixa().height());
    ASSERT_TRUE(clicar("3"));
    const auto comMenu = painel->esperarMudanca(antesDoMenu, abaixo);
    ASSERT_TRUE(comMenu) << "no menu opened";
    guardar(*comMenu, "menu");
    ASSERT_TRUE(painel->rodar("xdotool", {"key", "Down", "Down", "Down", "Return"}));
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Inhibit") == 2; }, 10s))
        << "\"30 min\" asked for no inhibition";
    EXPECT_TRUE(esperarAte([&] { return doItem("XAyatanaLabel").toString() == u" 30min"; }, 10000));

    // No label beside the icon on these hosts: the remaining time is drawn into the eye.
    EXPECT_TRUE(esperarAte([&] { return doItem("IconName").toString().isEmpty(); }, 10000));
    const auto comSelo = outroOlho(aberto, 5);
    ASSERT_TRUE(comSelo) << "no badge on the eye";
    guardar(*comSelo, "selo");

    // A middle click does nothing of ours: once the left click after it has ended the session,
    // that click is all that happened, and no menu of ours is on the screen.
    ASSERT_TRUE(clicar("2"));
    ASSERT_TRUE(clicar("1"));
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Uninhibit") == 2; }, 10s));
    EXPECT_TRUE(esperarAte([&] { return doItem("IconName").toString() == u"nembra-normal-symbolic"; }, 10000));
    EXPECT_EQ(contar(pares.registro.linhas(), "gnome.Inhibit"), 2u);
    const QString janelas = painel->ler("xwininfo", {"-root", "-tree"}).value_or(QString());
    static const QRegularExpression menuNosso(R"re(\("com\.sorvane\.nembra" "Nembra"\)\s+(\d{3,})x(\d{3,})\+)re");
    EXPECT_FALSE(menuNosso.match(janelas).hasMatch()) << janelas.toStdString();
}

// The eye's shape after the host's recolouring: the open eye shows its pupil apart from its
// outline, the closed one does not.
TEST_P(OlhoNoPainel, TheOpenEyeShowsItsPupilTheClosedOneNone) {
    abrirPainelENembra();
    if (HasFatalFailure()) return;
    const FormaDoOlho formaFechada = formaDoOlho(fechado, faixa, fundo);
    EXPECT_GT(formaFechada.tinta, 10);
    EXPECT_FALSE(formaFechada.pupilaVisivel);

    ASSERT_TRUE(clicar("1"));
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Inhibit") == 1; }, 10s));
    const auto aberto = painel->esperarTela([&](const QImage& t) { return formaDoOlho(t, faixa, fundo).pupilaVisivel; });
    const QImage ultima = aberto ? *aberto : painel->tela();
    guardar(ultima, "forma-aberto");
    EXPECT_TRUE(aberto) << "the open eye shows no pupil";
    EXPECT_GT(formaDoOlho(ultima, faixa, fundo).tinta, 10);
}

// "Escolher apps" lists the running apps only once its host is about to show it: opened with the
// keyboard as a person could (Gatilhos, then "Quando um app estiver aberto", then it), the host's
// drawing of it shows a row for the running app above "Outro…" (menu_desenhado::lerSubmenu). What the host asked of that
// submenu on the bus is printed, from a monitor of the session bus.
TEST_P(SubmenuNoPainel, OpeningEscolherAppsShowsTheRunningApp) {
    const AppDeProva app(base, std::string("prova-nembra-submenu-") + PainelReal::nome(GetParam()));
    ASSERT_TRUE(app.rodando());
    const QString registroDoMonitor = QString::fromStdString((base / "dbus-monitor.log").string());
    QProcess monitor;
    monitor.setStandardOutputFile(registroDoMonitor);
    monitor.start("dbus-monitor", {"--address", sessao.endereco(), "type='method_call',interface='com.canonical.dbusmenu'"});
    ASSERT_TRUE(monitor.waitForStarted());
    abrirPainelENembra();
    if (HasFatalFailure()) return;

    const QImage antesDoMenu = painel->telaParada();
    ASSERT_TRUE(clicar("3"));
    ASSERT_TRUE(painel->esperarMudanca(antesDoMenu, QRect(0, faixa.bottom() + 1, 480, 640 - faixa.height())))
        << "no menu opened";
    const auto perguntar = [&](const QStringList& linha) { return painel->ler(linha.first(), linha.mid(1)); };
    const auto caminho =
        menu_desenhado::caminhoAte(perguntar, item, {"Gatilhos", "Quando um app estiver aberto", "Escolher apps"});
    ASSERT_TRUE(caminho) << "no way to \"Escolher apps\" in the exported menu";
    // A key at a time, each submenu given the time its host takes to ask for it, then Right into
    // "Escolher apps" (GTK opens a submenu as its row is chosen; Right then chooses its first row).
    ASSERT_TRUE(painel->rodar("xdotool", QStringList{"key", "--delay", "700"} + caminho->teclas + QStringList{"Right"}));
    std::this_thread::sleep_for(1s);
    const auto lido = menu_desenhado::lerSubmenu([&] { return painel->telaParada(); },
                                                 [&](const QString& k) { return painel->rodar("xdotool", {"key", k}); });
    guardar(lido.tela, "escolher-apps");
    monitor.terminate();
    monitor.waitForFinished(5000);
    const auto pedidos = menu_desenhado::pedidosAo(lerArquivo(registroDoMonitor.toStdString()).c_str(), caminho->id);
    std::printf("%s asked of \"Escolher apps\" (item %d): %s\n", PainelReal::nome(GetParam()), caminho->id,
                testing::PrintToString(pedidos).c_str());
    EXPECT_EQ(lido.linhas.size(), 2u) << "the drawn submenu is not the running app and \"Outro…\": " << lido.descricao();
    // Read after the picture: the rows the host drew are these.
    const auto layout = perguntar(menu_desenhado::perguntaAoMenu(item, caminho->id));
    ASSERT_TRUE(layout);
    EXPECT_EQ(menu_desenhado::rotulos(*layout), (std::vector<std::string>{"Prova", "Outro…"}));
}

std::string nomeDoPainel(const ::testing::TestParamInfo<Tipo>& i) {
    switch (i.param) {
        case Tipo::xfce: return "xfce";
        case Tipo::lxqt: return "lxqt";
        case Tipo::gtkSniTray: return "gtkSniTray";
    }
    return "";
}

INSTANTIATE_TEST_SUITE_P(Paineis, PainelDeVerdade, ::testing::Values(Tipo::xfce, Tipo::lxqt, Tipo::gtkSniTray),
                         nomeDoPainel);
INSTANTIATE_TEST_SUITE_P(Paineis, SubmenuNoPainel, ::testing::Values(Tipo::xfce, Tipo::lxqt, Tipo::gtkSniTray),
                         nomeDoPainel);
// xfce recolours a symbolic icon the GTK way, filling every path: an eye drawn with strokes
// would lose its pupil there.
INSTANTIATE_TEST_SUITE_P(Paineis, OlhoNoPainel, ::testing::Values(Tipo::xfce, Tipo::lxqt, Tipo::gtkSniTray),
                         nomeDoPainel);
