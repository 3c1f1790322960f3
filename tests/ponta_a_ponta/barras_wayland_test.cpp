// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle on sway, with sway's own swaybar and with waybar, headless: on xcb through
// XWayland (what Nembra picks itself in a Wayland session with XWayland) and on Qt's Wayland
// platform. Each checks what a person sees: the eye visible on the bar, a left click toggling,
// a right click showing the menu once, below the bar, and a click outside closing it, a choice
// from the menu starting a session, and the remaining time showing. Pictures are kept under the
// build's screens/ folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <filesystem>

#include "core/preferencias.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/ponta_a_ponta/menu_desenhado.hpp"
#include "tests/ponta_a_ponta/pixels_da_tela.hpp"
#include "tests/ponta_a_ponta/sway_real.hpp"
#include "tests/support/app_de_prova.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/ler_arquivo.hpp"
#include "tests/support/rodar_programa.hpp"

using namespace std::chrono_literals;
using Barra = SwayReal::Barra;

namespace {

using pixels::diferenca;
using pixels::diferentes;
using pixels::ultimoNaBarra;
using pixels::luz;
using pixels::visiveis;

int pixelsDiferentes(const QImage& a, const QImage& b, const QRect& area) { return pixels::diferentes(a, b, area); }

std::size_t contar(const std::vector<std::string>& linhas, const char* inicio) {
    std::size_t n = 0;
    for (const auto& l : linhas)
        if (l.rfind(inicio, 0) == 0) ++n;
    return n;
}

struct Caso {
    Barra barra;
    bool xwayland;
};

void PrintTo(const Caso& c, std::ostream* saida) { *saida << SwayReal::nome(c.barra) << (c.xwayland ? "/xcb" : "/wayland"); }

std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& i) {
    return std::string(SwayReal::nome(i.param.barra)) + (i.param.xwayland ? "NoXcb" : "NoWayland");
}

class BarraWayland : public ::testing::TestWithParam<Caso> {
protected:
    void SetUp() override {
        if (const auto falta = SwayReal::faltando(GetParam().barra, GetParam().xwayland)) {
            std::printf("skipped: %s\n", qUtf8Printable(*falta));
            GTEST_SKIP() << falta->toStdString();
        }
        sway = std::make_unique<SwayReal>(GetParam().barra, GetParam().xwayland);
        if (GetParam().barra == Barra::waybar) sway->moduloDoNembra(NEMBRA_EXECUTAVEL);
        QString porque;
        ASSERT_TRUE(sway->iniciar(porque)) << porque.toStdString() << "\n" << sway->registro();
        static int vez = 0;
        ++vez;
        pares.sessaoGnome(sway->sessao(QStringLiteral("barras-sessao-gnome-%1").arg(vez)));
        QDir().mkpath(telas);
    }

    void TearDown() override {
        if (nembra && nembra->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(nembra->processId()), SIGTERM);
            nembra->waitForFinished(10000);
        }
        sway.reset();
    }

    std::string nome() const { return nomeDoCaso({GetParam(), 0}); }
    void guardar(const QImage& imagem, const char* quando) {
        imagem.save(telas + QStringLiteral("/sway-%1-%2.png").arg(QString::fromStdString(nome()), quando));
    }

    // The bundle's preferences in the session's home; `vista`: the welcome window already seen.
    void preferencias(bool vista) {
        plataforma::DefaultsEmPlist defaults(std::filesystem::path(sway->casa().toStdString()) / ".config",
                                             "com.sorvane.nembra");
        lumora::Preferencias prefs;
        prefs.avisar = false;
        prefs.save(defaults);
        defaults.gravarBooleano("boasVindasVista", vista);
        // The desktop's user reads and writes it.
        QProcess::execute("chmod", {"-R", "a+rwX", sway->casa() + "/.config"});
    }

    void iniciarNembra() {
        QProcessEnvironment e = sway->ambiente();
        e.insert("NEMBRA_PROVA", "1");
        if (!GetParam().xwayland) e.insert("QT_QPA_PLATFORM", "wayland");
        nembra = sway->comecar("nembra", NEMBRA_EXECUTAVEL, {}, e);
        ASSERT_EQ(nembra->state(), QProcess::Running);
    }

    // A click, then the pointer parked low on the workspace, off the bar and the menu, so that
    // pictures of them show no pointer.
    bool clicar(QPoint ponto, int botao) { return sway->clicar(ponto, botao) && sway->mover(estacionado); }

    std::optional<QJsonObject> situacao() {
        return situacaoDoNembra(sway->ambiente(), sway->comoUsuario(NEMBRA_EXECUTAVEL, {}));
    }

    // The bundle, until its eye is on the bar: `olho` (its box), `fundo` (the bar's colour there).
    void abrirNembra() {
        preferencias(true);
        barra = sway->barra();
        ASSERT_FALSE(barra.isEmpty()) << sway->registro();
        ASSERT_TRUE(sway->mover(estacionado));
        const QImage vazio = sway->telaParada();
        guardar(vazio, "vazio");
        iniciarNembra();
        if (HasFatalFailure()) return;
        // The tray is the bar's last module, at its right end (waybar's "custom/nembra" module,
        // left of it, comes and goes with Nembra too).
        const QRect bandeja(SwayReal::largura - 64, barra.top(), 64, barra.height());
        const QRgb corDaBarra = pixels::corDoFundo(vazio, barra);
        QImage agora;
        ASSERT_TRUE(esperarAte(
            [&] {
                agora = sway->tela();
                // The last thing on the bar, once it is new: waybar's module left of the tray
                // changes its text as Nembra comes.
                olho = ultimoNaBarra(agora, bandeja, corDaBarra);
                return olho.width() >= 8 && olho.height() >= 8 && diferentes(vazio, agora, olho) > 10;
            },
            20000))
            << "no eye reached the bar\n" << sway->registro();
        const QImage parada = sway->telaParada();
        olho = ultimoNaBarra(parada, bandeja, corDaBarra);
        fundo = vazio.pixel(olho.center());
        fechado = parada;
        guardar(fechado, "fechado");
    }

    std::unique_ptr<SwayReal> sway;
    Pares pares;
    QProcess* nembra = nullptr;
    QRect barra, olho;
    QRgb fundo = 0;
    QImage fechado;
    const QPoint estacionado{20, SwayReal::altura - 20};
    const QString telas = QStringLiteral(NEMBRA_TELAS);
};

class BarraWaylandXcb : public BarraWayland {};
class BarraWaylandSoWayland : public BarraWayland {};
class SubmenuNaBarra : public BarraWayland {};

}  // namespace


TEST_P(BarraWaylandXcb, TheEyeShowsClicksToggleTheMenuOpensBelowTheBarAndAChoiceStartsASession) {
    abrirNembra();
    if (HasFatalFailure()) return;
    // The eye stands out against the bar's own colour (swaybar's is black).
    EXPECT_GE(visiveis(fechado, olho, fundo), 15) << "the closed eye does not show on " << qPrintable(QColor(fundo).name());

    // Left click: held, and the eye opens.
    ASSERT_TRUE(clicar(olho.center(), 1));
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Inhibit") == 1; }, 10s))
        << "the click asked for no inhibition\n" << sway->registro();
    QImage aberto;
    EXPECT_TRUE(esperarAte([&] { return pixelsDiferentes(fechado, aberto = sway->tela(), olho) > 10; }, 10000))
        << "the eye did not open";
    aberto = sway->telaParada();
    guardar(aberto, "aberto");
    EXPECT_GE(visiveis(aberto, olho, fundo), 15);

    // Right click: one menu, below the bar, no window of sway's.
    const QRect abaixo(0, barra.bottom() + 1, SwayReal::largura, SwayReal::altura - barra.height());
    ASSERT_TRUE(clicar(olho.center(), 3));
    QRect menu;
    QImage comMenu;
    ASSERT_TRUE(esperarAte(
        [&] {
            comMenu = sway->tela();
            menu = diferenca(aberto, comMenu, abaixo);
            return menu.width() > 100 && menu.height() > 50;
        },
        10000))
        << "no menu opened\n" << sway->registro();
    comMenu = sway->telaParada();
    menu = diferenca(aberto, comMenu, abaixo);
    guardar(comMenu, "menu");
    EXPECT_TRUE(sway->janelas().empty()) << "the menu is a window of sway's";
    // Against the bar: no bar tells us its height through XWayland, so the menu hangs a few
    // pixels below at most.
    EXPECT_LE(menu.top(), barra.bottom() + 5) << "the menu does not hang from the bar";
    const bool nosso = GetParam().barra == Barra::swaybar;
    if (nosso) {
        // The bar itself is as it was, the eye included: our menu covers none of it.
        EXPECT_EQ(diferenca(aberto, comMenu, barra), QRect());
    }
    const auto aberta = [&] { return pixelsDiferentes(aberto, sway->tela(), menu) > menu.width() * menu.height() / 4; };
    const auto fechada = [&] { return pixelsDiferentes(aberto, sway->tela(), menu) == 0; };

    if (GetParam().barra == Barra::waybar) {
        // waybar's own menu (GTK's, on Wayland) closes on a click outside, which goes no further.
        ASSERT_TRUE(clicar(QPoint(200, SwayReal::altura - 100), 1));
        EXPECT_TRUE(esperarAte(fechada, 10000)) << "a click outside did not close the menu";
        ASSERT_TRUE(clicar(olho.center(), 3));
        ASSERT_TRUE(esperarAte(aberta, 10000));
    } else {
        // Ours through XWayland: a click on the bare desktop never reaches an X client, so it
        // cannot close the menu there (the eye, Escape and a choice do, below).
        std::printf("not checked on %s through XWayland: a click on the bare desktop outside the menu\n",
                    SwayReal::nome(GetParam().barra));
    }

    if (nosso) {
        // A second click of the eye closes it, and toggles nothing.
        ASSERT_TRUE(clicar(olho.center(), 3));
        EXPECT_TRUE(esperarAte(fechada, 10000)) << "a second click of the eye did not close the menu";

        // And Escape closes it.
        ASSERT_TRUE(clicar(olho.center(), 3));
        ASSERT_TRUE(esperarAte(aberta, 10000));
        ASSERT_TRUE(sway->tecla("Escape"));
        EXPECT_TRUE(esperarAte(fechada, 10000)) << "Escape did not close the menu";
        EXPECT_EQ(contar(pares.registro.linhas(), "gnome.Uninhibit"), 0u);
    } else {
        // waybar's menu is waybar's: where it hangs, and what the eye and the keys do to it.
        ASSERT_TRUE(clicar(QPoint(200, SwayReal::altura - 100), 1));
        ASSERT_TRUE(esperarAte(fechada, 10000));
    }

    // A choice: "30 min" (on swaybar the second of our menu's duration chips; on waybar its row
    // of the exported menu as GTK draws it), clicked.
    ASSERT_TRUE(clicar(olho.center(), 3));
    ASSERT_TRUE(esperarAte(aberta, 10000));
    comMenu = sway->telaParada();
    guardar(comMenu, "escolha");
    if (nosso) {
        // The chips' row, 50 points below the menu's header: runs of the chips' fill.
        const int y = menu.top() + pixels::alturaDosChips;
        const auto chips = pixels::chips(comMenu, menu, y);
        ASSERT_GE(chips.size(), 2u) << "no chips in the menu's row " << y;
        ASSERT_TRUE(clicar(QPoint((chips[1].first + chips[1].second) / 2, y), 1));
    } else {
        // waybar's menu hangs over the bar's lower edge: its whole box, without GTK's shadow, is
        // what changed anywhere on the screen (this bar shows no clock).
        const QRect caixa = menu_desenhado::oQueMudou(aberto, comMenu, QRect(0, 0, SwayReal::largura, SwayReal::altura));
        const auto item = sway->rodar(menu_desenhado::perguntaAoWatcher().first(), menu_desenhado::perguntaAoWatcher().mid(1));
        ASSERT_TRUE(item.has_value());
        const QStringList pergunta = menu_desenhado::perguntaAoMenu(menu_desenhado::nomeDoItem(*item));
        const auto layout = sway->rodar(pergunta.first(), pergunta.mid(1));
        ASSERT_TRUE(layout.has_value());
        const auto rotulos = menu_desenhado::rotulos(*layout);
        const auto linhas = menu_desenhado::linhas(comMenu, caixa);
        ASSERT_EQ(linhas.size(), rotulos.size())
            << "waybar's lines are not the menu's rows: " << testing::PrintToString(rotulos);
        const auto trinta = std::find(rotulos.begin(), rotulos.end(), "30 min");
        ASSERT_NE(trinta, rotulos.end()) << testing::PrintToString(rotulos);
        const auto& linha = linhas[static_cast<std::size_t>(trinta - rotulos.begin())];
        ASSERT_TRUE(clicar(QPoint(caixa.center().x(), (linha.first + linha.second) / 2), 1));
    }
    std::optional<QJsonObject> s;
    EXPECT_TRUE(esperarAte(
        [&] {
            s = situacao();
            return s && s->value("fim").toDouble() > 0;
        },
        10000))
        << "\"30 min\" started no timed session";
    if (s) {
        EXPECT_EQ(s->value("texto").toString().toStdString(), "Faltam 30 min");
    }
    EXPECT_TRUE(esperarAte(fechada, 10000)) << "the menu stayed open after the choice";

    // The remaining time shows on the eye.
    QImage comTempo;
    EXPECT_TRUE(esperarAte([&] { return pixelsDiferentes(aberto, comTempo = sway->tela(), olho) > 5; }, 10000))
        << "the remaining time does not show";
    guardar(sway->telaParada(), "tempo");

    if (GetParam().barra == Barra::waybar) {
        // The README's "custom/nembra" module: green while awake; a click on it toggles.
        const auto cor = [&](QRgb qual) {
            const QImage t = sway->tela();
            for (int y = barra.top(); y <= barra.bottom(); ++y)
                for (int x = 0; x < olho.left(); ++x)
                    if (t.pixel(x, y) == qual) return QPoint(x, y);
            return QPoint(-1, -1);
        };
        QPoint modulo;
        ASSERT_TRUE(esperarAte([&] { return (modulo = cor(SwayReal::moduloAcordado)).x() >= 0; }, 10000))
            << "the module does not show Nembra awake";
        ASSERT_TRUE(clicar(modulo, 1));
        EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Uninhibit") == 1; }, 10s))
            << "a click on the module did not turn Nembra off";
        EXPECT_TRUE(esperarAte([&] { return cor(SwayReal::moduloNormal).x() >= 0 && cor(SwayReal::moduloAcordado).x() < 0; },
                               10000))
            << "the module does not show Nembra off";
    }
}

// On Qt's Wayland platform (no XWayland) swaybar still asks for our menu, and a menu there could
// only be a window in the middle of the workspace: none opens. The windows that do open carry
// the desktop entry's identity as their app_id.
TEST_P(BarraWaylandSoWayland, NoMenuBecomesAWindowAndWindowsCarryTheEntrysAppId) {
    abrirNembra();
    if (HasFatalFailure()) return;
    EXPECT_GE(visiveis(fechado, olho, fundo), 15);
    ASSERT_TRUE(clicar(olho.center(), 3));
    // Given the time a menu would take, nothing came: no window, nothing below the bar.
    std::this_thread::sleep_for(2s);
    EXPECT_TRUE(sway->janelas().empty());
    const QRect abaixo(0, barra.bottom() + 1, SwayReal::largura, SwayReal::altura - barra.height());
    EXPECT_TRUE(diferenca(fechado, sway->telaParada(), abaixo).isEmpty());

    // A first run's welcome window: a window of sway's, named like the desktop entry.
    ::kill(static_cast<pid_t>(nembra->processId()), SIGTERM);
    ASSERT_TRUE(nembra->waitForFinished(10000));
    preferencias(false);
    iniciarNembra();
    std::vector<QJsonObject> janelas;
    ASSERT_TRUE(esperarAte([&] { return !(janelas = sway->janelas()).empty(); }, 20000)) << sway->registro();
    for (const QJsonObject& j : janelas) EXPECT_EQ(j.value("app_id").toString().toStdString(), "com.sorvane.nembra");
}

// "Escolher apps" lists the running apps once the bar is about to show it: walked to with the
// pointer resting on each row (keys do not reach waybar's GTK menu), Gatilhos, then "Quando um
// app estiver aberto", then it, each where the bar draws its row, found as the exported layout
// orders them; the bar's drawing of that submenu shows the app, running as the desktop's user
// with its entry in the session's data folder, and "Outro…". What the bar asked of that submenu
// is printed, from a monitor of the session bus.
TEST_P(SubmenuNaBarra, OpeningEscolherAppsShowsTheRunningApp) {
    const std::filesystem::path casa = sway->casa().toStdString();
    const AppDeProva app(casa / "bin", casa / ".local/share/applications", sway->comoUsuario("env", {}),
                         std::string("prova-nembra-submenu-") + SwayReal::nome(GetParam().barra));
    ASSERT_TRUE(app.rodando());
    const QString registroDoMonitor = sway->casa() + "/../dbus-monitor-menu.log";
    QProcess monitor;
    monitor.setStandardOutputFile(registroDoMonitor);
    monitor.start("dbus-monitor", {"--address", sway->ambiente().value("DBUS_SESSION_BUS_ADDRESS"),
                                   "type='method_call',interface='com.canonical.dbusmenu'"});
    ASSERT_TRUE(monitor.waitForStarted());
    abrirNembra();
    if (HasFatalFailure()) return;

    const QRect tela(0, 0, SwayReal::largura, SwayReal::altura);
    ASSERT_TRUE(clicar(olho.center(), 3));
    QRect menu;
    ASSERT_TRUE(esperarAte([&] { return (menu = menu_desenhado::oQueMudou(fechado, sway->tela(), tela)).height() > 50; }, 10000))
        << "no menu opened\n" << sway->registro();
    menu = menu_desenhado::oQueMudou(fechado, sway->telaParada(), tela);
    // The pointer rests inside the menu, and each row it rests on next is in the menu opened
    // last: what changes outside that menu and the pointer is the submenu that opened.
    QPoint ponteiro(menu.center().x(), menu.top() + 4);
    ASSERT_TRUE(sway->mover(ponteiro));
    QImage antes = sway->telaParada();
    const auto itens = sway->rodar(menu_desenhado::perguntaAoWatcher().first(), menu_desenhado::perguntaAoWatcher().mid(1));
    ASSERT_TRUE(itens.has_value());
    const QString item = menu_desenhado::nomeDoItem(*itens);
    int id = 0;
    for (const char* rotulo : {"Gatilhos", "Quando um app estiver aberto", "Escolher apps"}) {
        // The rows of the open menu `id` as the bar draws them, and the one the pointer rests on
        // (GTK opens a submenu under a resting pointer; a click would act on a row that can be
        // checked, as "Quando um app estiver aberto" can, and close the menu).
        const QStringList pergunta = menu_desenhado::perguntaAoMenu(item, id);
        const auto layout = sway->rodar(pergunta.first(), pergunta.mid(1));
        ASSERT_TRUE(layout.has_value());
        const auto rotulos = menu_desenhado::rotulos(*layout);
        const auto linhas = menu_desenhado::linhas(antes, menu);
        ASSERT_EQ(linhas.size(), rotulos.size()) << "the drawing's lines are not the rows of item " << id << ": "
                                                 << testing::PrintToString(rotulos);
        const auto achado = std::find(rotulos.begin(), rotulos.end(), rotulo);
        ASSERT_NE(achado, rotulos.end()) << testing::PrintToString(rotulos);
        const std::size_t i = static_cast<std::size_t>(achado - rotulos.begin());
        id = menu_desenhado::linhasDoLayout(*layout)[i].id;
        // Into the row, then along it: GTK chooses a row on a motion inside its menu.
        const QPoint linha(menu.center().x(), (linhas[i].first + linhas[i].second) / 2);
        ASSERT_TRUE(sway->mover(linha - QPoint(8, 0)));
        ASSERT_TRUE(sway->mover(linha));
        const std::vector<QRect> fora{menu, QRect(ponteiro - QPoint(4, 4), QSize(32, 40))};
        if (!esperarAte([&] { return menu_desenhado::oQueMudouFora(antes, sway->tela(), tela, fora).height() > 20; }, 10000)) {
            guardar(sway->tela(), "sem-submenu");
            FAIL() << "no submenu opened for \"" << rotulo << "\"";
        }
        const QImage depois = sway->telaParada();
        menu = menu_desenhado::oQueMudouFora(antes, depois, tela, fora);
        ponteiro = linha;
        antes = depois;
    }
    guardar(antes, "escolher-apps");
    monitor.terminate();
    monitor.waitForFinished(5000);
    const auto pedidos = menu_desenhado::pedidosAo(lerArquivo(registroDoMonitor.toStdString()).c_str(), id);
    std::printf("%s asked of \"Escolher apps\" (item %d): %s\n", SwayReal::nome(GetParam().barra), id,
                testing::PrintToString(pedidos).c_str());
    const auto linhas = menu_desenhado::linhas(antes, menu);
    EXPECT_EQ(linhas.size(), 2u) << "the drawn submenu is not the running app and \"Outro…\"";
    // Read after the picture: the rows the bar drew are these.
    const QStringList pergunta = menu_desenhado::perguntaAoMenu(item, id);
    const auto layout = sway->rodar(pergunta.first(), pergunta.mid(1));
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(menu_desenhado::rotulos(*layout), (std::vector<std::string>{"Prova", "Outro…"}));
}

INSTANTIATE_TEST_SUITE_P(Sway, BarraWaylandXcb,
                         ::testing::Values(Caso{Barra::swaybar, true}, Caso{Barra::waybar, true}), nomeDoCaso);
INSTANTIATE_TEST_SUITE_P(Sway, BarraWaylandSoWayland, ::testing::Values(Caso{Barra::swaybar, false}), nomeDoCaso);
INSTANTIATE_TEST_SUITE_P(Sway, SubmenuNaBarra, ::testing::Values(Caso{Barra::waybar, true}), nomeDoCaso);
