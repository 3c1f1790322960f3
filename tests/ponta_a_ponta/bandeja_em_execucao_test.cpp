// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle on a private X server, private buses with a test session manager, and folders of its
// own. In trayer's XEmbed tray a click with xdotool must open the eye and ask the session manager for an
// inhibition; with a test watcher on the bus the bundle is a StatusNotifierItem that a test host
// reads and clicks. The tray's screenshots are kept under the build's screens/ folder.
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/preferencias.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_sni.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/parar_processo.hpp"
#include "tests/support/rodar_programa.hpp"
#include "tests/support/xvfb_de_teste.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const QString interfaceDoItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString caminhoDoItem = QStringLiteral("/StatusNotifierItem");

bool temInhibit(const std::vector<std::string>& linhas) {
    for (const auto& l : linhas)
        if (l.rfind("gnome.Inhibit", 0) == 0) return true;
    return false;
}

int luz(QRgb p) { return qGray(p); }

// Whether anything dark is drawn in `area` (the eye is drawn in the palette's dark text colour).
bool temTinta(const QImage& imagem, const QRect& area) {
    if (imagem.isNull()) return false;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (luz(imagem.pixel(x, y)) < 100) return true;
    return false;
}

// The lines of the running bundle's memory map that name an SVG library or plugin: it draws its
// own icons and its menu without them.
std::string mapasDoSvg(const QProcess& processo) {
    QFile mapas(QStringLiteral("/proc/%1/maps").arg(processo.processId()));
    if (!mapas.open(QIODevice::ReadOnly)) return "no memory map";
    std::string achados;
    for (const QByteArray& linha : mapas.readAll().split('\n'))
        if (linha.contains("libQt6Svg") || linha.contains("/libqsvg")) achados += linha.toStdString() + "\n";
    return achados;
}

// The bundle's world: X server, buses, session manager, folders, environment. Whatever it starts, it stops.
class Mundo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(raiz.isValid());
        const fs::path base = raiz.path().toStdString();
        ambiente = ambienteDoPacote(base, sessao, sistema);
        {
            lumora::Preferencias prefs;
            prefs.avisar = false;
            prepararPreferencias(base, prefs);
        }
        ASSERT_FALSE(x.nome().empty()) << "Xvfb did not start";
        // Named connections outlive a test in this process; each test names its own.
        static int vez = 0;
        pares.sessaoGnome(sessao.conectar(QStringLiteral("e2e-sessao-gnome-%1").arg(++vez)));

        ambiente.insert("DISPLAY", QString::fromStdString(x.nome()));
        QDir().mkpath(telas);
    }

    void TearDown() override {
        parar(nembra);
        parar(trayer);
    }

    // trayer, 160 by `alto` pixels at the left of the `borda` ("top", "bottom"), reserving its
    // strip unless `reservar` is false (trayer's own default).
    void iniciarTrayer(const char* borda, int alto = 32, bool reservar = true) {
        trayer.setProcessEnvironment(ambiente);
        trayer.start("trayer", {"--edge", borda, "--align", "left", "--SetDockType", "true", "--SetPartialStrut",
                                reservar ? "true" : "false", "--widthtype", "pixel", "--width", "160", "--heighttype",
                                "pixel", "--height", QString::number(alto), "--transparent", "true", "--alpha", "0",
                                "--tint", "0xffffff", "--expand", "false", "--padding", "4"});
        ASSERT_TRUE(trayer.waitForStarted());
        ASSERT_TRUE(esperarAte(
            [&] {
                const auto arvore = rodar("xwininfo", {"-root", "-tree"});
                return arvore && arvore->contains(QStringLiteral("(\"panel\" \"trayer\")"));
            },
            10000))
            << "trayer did not start";
    }

    void iniciarNembra() {
        nembra.setProcessEnvironment(ambiente);
        nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        nembra.start(NEMBRA_EXECUTAVEL, {});
        ASSERT_TRUE(nembra.waitForStarted());
    }

    void terminarNembraBem() {
        ASSERT_TRUE(parar(nembra));
        EXPECT_EQ(nembra.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(nembra.exitCode(), 0);
    }

    // A program run to its end in the test's display; its standard output, or none on failure.
    std::optional<QString> rodar(const QString& programa, const QStringList& args) {
        return rodarAteOFim(ambiente, programa, args);
    }

    QImage tela(const QString& nome) { return capturarTela(ambiente, telas + u'/' + nome); }

    // Top-level windows of the bundle with their place on the screen (and their ids in `ids`).
    std::vector<QRect> janelasDoNembra(bool soNoPainel, std::vector<QString>* ids = nullptr) {
        std::vector<QRect> achadas;
        const auto arvore = rodar("xwininfo", {"-root", "-tree"});
        if (!arvore) return achadas;
        static const QRegularExpression painel(R"(^(\s*)0x[0-9a-f]+ "panel": \("panel" "trayer"\))");
        static const QRegularExpression janela(
            R"(^(\s*)(0x[0-9a-f]+) .*\("com\.sorvane\.nembra" "Nembra"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))");
        int recuoDoPainel = -1;
        for (const QString& linha : arvore->split(u'\n')) {
            if (const auto m = painel.match(linha); m.hasMatch()) {
                recuoDoPainel = static_cast<int>(m.capturedLength(1));
                continue;
            }
            const auto m = janela.match(linha);
            if (!m.hasMatch()) continue;
            if (soNoPainel && (recuoDoPainel < 0 || m.capturedLength(1) <= recuoDoPainel)) continue;
            achadas.emplace_back(m.captured(5).toInt(), m.captured(6).toInt(), m.captured(3).toInt(),
                                 m.captured(4).toInt());
            if (ids) ids->push_back(m.captured(2));
        }
        return achadas;
    }

    QTemporaryDir raiz;
    static constexpr int altura = 400;
    XvfbDeTeste x{"480x400x24"};
    BarramentoPrivado sessao, sistema;
    Pares pares;
    QProcessEnvironment ambiente;
    QProcess trayer, nembra;
    const QString telas = QStringLiteral(NEMBRA_TELAS);
};

}  // namespace

TEST_F(Mundo, AClickInTheTrayOpensTheEyeAndHoldsTheMachine) {
    // An opaque white panel in the top left corner, as scripts/run has it.
    iniciarTrayer("top");
    if (HasFatalFailure()) return;

    iniciarNembra();
    // The closed eye, once the tray has placed its window and it is painted there.
    const QRect painel(0, 0, 160, 32);
    QRect icone;
    QString janelaDoIcone;
    QImage fechado, aberto;
    ASSERT_TRUE(esperarAte(
        [&] {
            std::vector<QString> ids;
            const auto icones = janelasDoNembra(true, &ids);
            if (icones.empty() || !painel.contains(icones.front()) || icones.front().width() < 8) return false;
            icone = icones.front();
            janelaDoIcone = ids.front();
            return temTinta(fechado = tela("bandeja-fechado.png"), icone);
        },
        20000))
        << "no eye reached the tray" << rodar("xwininfo", {"-root", "-tree"}).value_or("").toStdString();
    EXPECT_EQ(mapasDoSvg(nembra), "");
    // The tray embeds the icon's window and no window manager frames it: no window icon is
    // drawn for it.
    EXPECT_TRUE(rodar("xprop", {"-id", janelaDoIcone, "_NET_WM_ICON"}).value_or("").contains("not found"))
        << janelaDoIcone.toStdString();
    const QPoint centro = icone.center();
    ASSERT_TRUE(rodar("xdotool", {"mousemove", QString::number(centro.x()), QString::number(centro.y()), "click", "1"}));
    EXPECT_TRUE(pares.registro.esperar(temInhibit, 10s)) << "the click asked for no inhibition";
    EXPECT_TRUE(esperarAte([&] { return luz((aberto = tela("bandeja-aberto.png")).pixel(centro)) < 100; }, 10000));
    ASSERT_FALSE(aberto.isNull());

    // The pupil: dark in the open eye, the panel's white in the closed one; the lid and lashes
    // differ too. Outside the icon nothing changed.
    EXPECT_GT(luz(fechado.pixel(centro)), 200) << "the closed eye has something at its centre";
    EXPECT_LT(luz(aberto.pixel(centro)), 100) << "the open eye has no pupil";
    int diferentes = 0;
    for (int y = icone.top(); y <= icone.bottom(); ++y)
        for (int x = icone.left(); x <= icone.right(); ++x)
            if (std::abs(luz(fechado.pixel(x, y)) - luz(aberto.pixel(x, y))) > 64) ++diferentes;
    EXPECT_GT(diferentes, 20);
    const QPoint fora(icone.right() + 40, centro.y());
    EXPECT_EQ(fechado.pixel(fora), aberto.pixel(fora));

    // A right click opens our own menu with its panel, hanging from the tray's bottom edge: the
    // tray keeps its 32 pixels, the icon stays uncovered.
    ASSERT_TRUE(rodar("xdotool", {"click", "3"}));
    // (A new window may show for a moment at the origin before the server has it in place.)
    EXPECT_TRUE(esperarAte(
        [&] {
            for (const QRect& j : janelasDoNembra(false))
                if (j.width() >= 300 && j.height() > 100 && j.top() == painel.bottom() + 1 && !j.intersects(icone) &&
                    j.right() <= 479)
                    return true;
            return false;
        },
        10000))
        << rodar("xwininfo", {"-root", "-tree"}).value_or("").toStdString();
    EXPECT_EQ(mapasDoSvg(nembra), "") << "after the menu opened";
    rodar("xdotool", {"key", "Escape"});

    terminarNembraBem();
}

TEST_F(Mundo, WithAWatcherTheBundleIsAStatusNotifierItem) {
    plataforma::sni::registrarTipos();
    // Plasma's kind of host: it asks the item for its menu. A panel along the bottom holds
    // nothing of ours, and keeps its 32 pixels.
    ambiente.insert("XDG_CURRENT_DESKTOP", "KDE");
    iniciarTrayer("bottom");
    if (HasFatalFailure()) return;
    const int topoDoPainel = altura - 32;
    WatcherDeTeste watcher(sessao, "e2e-watcher");
    HostDeTeste host(sessao, "e2e-host");
    iniciarNembra();
    ASSERT_TRUE(esperarAte([&] { return !watcher.registros.empty(); }, 20000)) << "the bundle never registered";
    const QString item = watcher.registros[0].servico;

    QVariantMap p = host.todas(item, caminhoDoItem, interfaceDoItem);
    EXPECT_EQ(p.value("Id").toString(), "Nembra");
    EXPECT_EQ(p.value("IconName").toString(), "nembra-normal-symbolic");
    // The symbolic icon the host looks up is in the bundle's theme.
    const QString tema = p.value("IconThemePath").toString();
    EXPECT_TRUE(tema.endsWith("Nembra.app/Contents/Resources/icons")) << tema.toStdString();
    EXPECT_TRUE(QFileInfo::exists(tema + "/hicolor/scalable/status/nembra-normal-symbolic.svg"));
    EXPECT_TRUE(QFileInfo::exists(tema + "/hicolor/scalable/status/nembra-acordado-symbolic.svg"));
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(p.value("Menu")).path(), "/NO_DBUSMENU");
    EXPECT_EQ(qdbus_cast<plataforma::sni::Dica>(p.value("ToolTip")).texto, "Dormindo normalmente");
    // Only the StatusNotifierItem: no tray icon window beside it.
    EXPECT_TRUE(janelasDoNembra(true).empty());
    EXPECT_EQ(mapasDoSvg(nembra), "");

    // A plain click holds the machine and opens the eye.
    host.chamar(item, caminhoDoItem, interfaceDoItem, "Activate", {0, 0});
    EXPECT_TRUE(pares.registro.esperar(temInhibit, 10s)) << "Activate asked for no inhibition";
    EXPECT_TRUE(esperarAte(
        [&] { return host.uma(item, caminhoDoItem, interfaceDoItem, "IconName").toString() == u"nembra-acordado-symbolic"; },
        10000));
    EXPECT_EQ(qdbus_cast<plataforma::sni::Dica>(host.uma(item, caminhoDoItem, interfaceDoItem, "ToolTip")).texto,
              "Acordado até você desligar");

    // A right click on the host's icon: our own menu, with its panel, opens where the host says.
    const QDBusMessage r = host.chamar(item, caminhoDoItem, interfaceDoItem, "ContextMenu", {120, 90});
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    // At (120, 90), moved left and up only as far as the screen and the space above the panel need.
    auto menuNaTela = [&] {
        QRect menu;
        for (const QRect& j : janelasDoNembra(false))
            if (j.width() >= 300 && j.height() > 100) menu = j;
        return menu;
    };
    // (A new window may show for a moment at the origin before the server has it in place.)
    QRect menu;
    EXPECT_TRUE(esperarAte(
        [&] {
            menu = menuNaTela();
            return !menu.isNull() && menu.left() == std::min(120, 480 - menu.width()) &&
                   menu.top() == std::min(90, topoDoPainel - menu.height());
        },
        10000))
        << menu.x() << "," << menu.y() << " " << menu.width() << "x" << menu.height();
    EXPECT_EQ(mapasDoSvg(nembra), "") << "after the menu opened";
    rodar("xdotool", {"key", "Escape"});
    ASSERT_TRUE(esperarAte([&] { return menuNaTela().isNull(); }, 10000));

    // Clicked 23 pixels into the panel, as Plasma reports its clicks: the menu stands on the
    // panel's edge and covers none of it.
    host.chamar(item, caminhoDoItem, interfaceDoItem, "ContextMenu", {120, topoDoPainel + 23});
    EXPECT_TRUE(esperarAte(
        [&] {
            menu = menuNaTela();
            return !menu.isNull() && menu.left() == std::min(120, 480 - menu.width()) &&
                   menu.bottom() == topoDoPainel - 1;
        },
        10000))
        << menu.x() << "," << menu.y() << " " << menu.width() << "x" << menu.height();
    rodar("xdotool", {"key", "Escape"});

    terminarNembraBem();
}

TEST_F(Mundo, UnderGnomeTheBundleExportsItsMenu) {
    plataforma::dbusmenu::registrarTipos();
    ambiente.insert("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    WatcherDeTeste watcher(sessao, "e2e-watcher");
    HostDeTeste host(sessao, "e2e-host");
    iniciarNembra();
    ASSERT_TRUE(esperarAte([&] { return !watcher.registros.empty(); }, 20000)) << "the bundle never registered";
    const QString item = watcher.registros[0].servico;

    const QVariantMap p = host.todas(item, caminhoDoItem, interfaceDoItem);
    const QString caminhoDoMenu = qvariant_cast<QDBusObjectPath>(p.value("Menu")).path();
    ASSERT_EQ(caminhoDoMenu, "/MenuBar");

    // Opening it builds the controller's menu; the hidden quit item travels hidden.
    const QDBusMessage r = host.chamar(item, caminhoDoMenu, "com.canonical.dbusmenu", "AboutToShow", {0});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_TRUE(r.arguments().at(0).toBool());
    const QDBusMessage l =
        host.chamar(item, caminhoDoMenu, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
    ASSERT_EQ(l.type(), QDBusMessage::ReplyMessage) << l.errorMessage().toStdString();
    const auto raizDoMenu = qdbus_cast<plataforma::dbusmenu::ItemDoLayout>(l.arguments().at(1));
    bool sairEscondido = false;
    for (const auto& f : raizDoMenu.filhos)
        if (f.propriedades.value("label").toString() == u"Sair do Nembra")
            sairEscondido = !f.propriedades.value("visible", true).toBool();
    EXPECT_TRUE(sairEscondido);

    // The panel travels as plain items: the header line, the switch, the five chips as radio items.
    auto porRotulo = [&](const QString& rotulo) -> const plataforma::dbusmenu::ItemDoLayout* {
        for (const auto& f : raizDoMenu.filhos)
            if (f.propriedades.value("label").toString() == rotulo) return &f;
        return nullptr;
    };
    bool cabecalho = false;
    for (const auto& f : raizDoMenu.filhos)
        cabecalho = cabecalho || f.propriedades.value("label").toString().startsWith(u"Nembra — ");
    EXPECT_TRUE(cabecalho);
    ASSERT_NE(porRotulo("Manter o Mac acordado"), nullptr);
    EXPECT_NE(porRotulo("Procurar atualizações…"), nullptr) << "the default build keeps the updater's item";
    for (const char* chip : {"15 min", "30 min", "1 h", "2 h", "Sempre"}) {
        const auto* f = porRotulo(QString::fromUtf8(chip));
        ASSERT_NE(f, nullptr) << chip;
        EXPECT_EQ(f->propriedades.value("toggle-type").toString(), "radio") << chip;
        EXPECT_EQ(f->propriedades.value("toggle-state").toInt(), 0) << chip;
    }

    // Choosing "30 min" in the host's menu starts a half-hour session: the machine is held.
    const QDBusMessage e = host.chamar(item, caminhoDoMenu, "com.canonical.dbusmenu", "Event",
                                       {porRotulo("30 min")->id, QStringLiteral("clicked"),
                                        QVariant::fromValue(QDBusVariant(0)), 0u});
    ASSERT_EQ(e.type(), QDBusMessage::ReplyMessage) << e.errorMessage().toStdString();
    EXPECT_TRUE(pares.registro.esperar(temInhibit, 10s)) << "the chip asked for no inhibition";
    EXPECT_TRUE(esperarAte(
        [&] { return host.uma(item, caminhoDoItem, interfaceDoItem, "XAyatanaLabel").toString() == u" 30min"; },
        10000));
    // GNOME draws that label: no badge repeats it in the eye, which stays the themed icon.
    EXPECT_EQ(host.uma(item, caminhoDoItem, interfaceDoItem, "IconName").toString(), "nembra-acordado-symbolic");

    terminarNembraBem();
}

// A crash report is offered at start; sending it with no mail program leads to the browser
// route's alert, with its three answers. SIGTERM while that alert is up ends the run the normal
// way: the lock the verb asked for meanwhile is released and the exit is clean.
TEST_F(Mundo, SigtermWhileTheReportMailsAlertIsUpQuitsAndReleasesTheLock) {
    const fs::path base = raiz.path().toStdString();
    const fs::path relatorios = base / "estado/com.sorvane.nembra/DiagnosticReports";
    fs::create_directories(relatorios);
    std::ofstream(relatorios / "Nembra-2027-01-02-101010.ips") << "{\"bug_type\":\"309\"}\nbacktrace\n";
    {
        plataforma::DefaultsEmPlist defaults(base / "config", "com.sorvane.nembra");
        defaults.gravar("sorvkit.relatorioDeErroVistoAte", lumora::Valor(lumora::Data{0}));
    }
    iniciarNembra();

    // The crash alert, then, once it is answered with its first button, another window of ours.
    std::vector<QString> ids;
    ASSERT_TRUE(esperarAte([&] { ids.clear(); return !janelasDoNembra(false, &ids).empty(); }, 30000))
        << "no crash alert";
    const QString doAviso = ids.front();
    rodar("xdotool", {"windowfocus", "--sync", doAviso});
    rodar("xdotool", {"key", "--window", doAviso, "Return"});
    ASSERT_TRUE(esperarAte(
        [&] {
            ids.clear();
            janelasDoNembra(false, &ids);
            return !ids.empty() && std::find(ids.begin(), ids.end(), doAviso) == ids.end();
        },
        20000))
        << "the browser route's alert did not come up";
    tela("alerta-do-navegador.png");

    // The alert is modal, but the copy still serves the command line.
    QProcess on;
    on.setProcessEnvironment(ambiente);
    on.start(NEMBRA_EXECUTAVEL, {"on", "15m"});
    ASSERT_TRUE(on.waitForFinished(30000));
    ASSERT_EQ(on.exitCode(), 0) << on.readAllStandardError().toStdString();
    ASSERT_TRUE(pares.registro.esperar(temInhibit, 10s));

    ::kill(static_cast<pid_t>(nembra.processId()), SIGTERM);
    const bool terminou = nembra.waitForFinished(10000);
    EXPECT_TRUE(terminou) << "still running with the alert up";
    EXPECT_TRUE(pares.registro.esperar(
        [](const auto& l) { return !l.empty() && l.back().rfind("gnome.Uninhibit", 0) == 0; }, 5s))
        << ::testing::PrintToString(pares.registro.linhas());
    if (terminou) {
        EXPECT_EQ(nembra.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(nembra.exitCode(), 0);
    }
}

// The windows are named like the desktop entry, so window managers and task bars that match
// "<instance>.desktop" show its name and icon: the welcome window of a first run, and the tray
// icon's own window too.
TEST_F(Mundo, TheWindowsCarryTheDesktopEntrysIdentity) {
    {
        plataforma::DefaultsEmPlist defaults(fs::path(raiz.path().toStdString()) / "config", "com.sorvane.nembra");
        defaults.gravarBooleano("boasVindasVista", false);
    }
    iniciarTrayer("top");
    if (HasFatalFailure()) return;
    iniciarNembra();
    static const QRegularExpression janela(R"re(^\s*(0x[0-9a-f]+) "([^"]*)": \(("[^"]*") ("[^"]*")\)\s+(\d+)x(\d+))re");
    std::vector<std::pair<QString, QString>> classes;  // window id, "instance" "class"
    QString boasVindas;
    ASSERT_TRUE(esperarAte(
        [&] {
            classes.clear();
            const auto arvore = rodar("xwininfo", {"-root", "-tree"});
            if (!arvore) return false;
            for (const QString& linha : arvore->split(u'\n')) {
                const auto m = janela.match(linha);
                if (!m.hasMatch() || m.captured(4) != u"\"Nembra\"") continue;
                classes.push_back({m.captured(1), m.captured(3) + u' ' + m.captured(4)});
                if (m.captured(5).toInt() >= 300 && m.captured(6).toInt() >= 200) boasVindas = m.captured(1);
            }
            return !boasVindas.isEmpty() && classes.size() >= 2;
        },
        20000))
        << "no welcome window and tray icon: " << rodar("xwininfo", {"-root", "-tree"}).value_or("").toStdString();
    for (const auto& [id, classe] : classes)
        EXPECT_EQ(classe.toStdString(), "\"com.sorvane.nembra\" \"Nembra\"") << id.toStdString();
    EXPECT_EQ(rodar("xprop", {"-id", boasVindas, "WM_CLASS"}).value_or("").trimmed().toStdString(),
              "WM_CLASS(STRING) = \"com.sorvane.nembra\", \"Nembra\"");
    terminarNembraBem();
}

// trayer as it comes (no reserved strip, no window manager to tell its place), 24 pixels high
// with a 22-pixel icon: our menu hangs from the tray's own bottom edge, leaving all of the tray,
// its last row included, clear; also with Qt at one and a half times the scale (at twice, the
// menu would not fit this screen), where one of Qt's pixels is one and a half of X's.
TEST_F(Mundo, WithoutAReservedStripTheMenuLeavesAllOfTheTrayClear) {
    for (const char* escala : {"1", "1.5"}) {
        SCOPED_TRACE(std::string("scale ") + escala);
        ambiente.insert("QT_SCALE_FACTOR", escala);
        iniciarTrayer("top", 24, false);
        if (HasFatalFailure()) return;
        iniciarNembra();
        const QRect painel(0, 0, 160, 24);
        QRect icone;
        ASSERT_TRUE(esperarAte(
            [&] {
                const auto icones = janelasDoNembra(true);
                if (icones.empty() || !painel.contains(icones.front()) || icones.front().width() < 8) return false;
                icone = icones.front();
                return temTinta(tela("bandeja-24-fechado.png"), icone);
            },
            20000))
            << "no eye reached the tray" << rodar("xwininfo", {"-root", "-tree"}).value_or("").toStdString();
        ASSERT_LT(icone.bottom(), painel.bottom()) << "the icon fills the tray: nothing to tell apart";
        const QPoint centro = icone.center();
        ASSERT_TRUE(
            rodar("xdotool", {"mousemove", QString::number(centro.x()), QString::number(centro.y()), "click", "3"}));
        QRect menu;
        EXPECT_TRUE(esperarAte(
            [&] {
                for (const QRect& j : janelasDoNembra(false))
                    if (j.width() >= 300 && j.height() > 100) menu = j;
                return !menu.isEmpty() && menu.top() > 0;
            },
            10000))
            << rodar("xwininfo", {"-root", "-tree"}).value_or("").toStdString();
        EXPECT_EQ(menu.top(), painel.bottom() + 1) << "the menu covers the tray or leaves a gap";
        EXPECT_FALSE(menu.intersects(painel));
        rodar("xdotool", {"key", "Escape"});
        terminarNembraBem();
        parar(trayer);
    }
}
