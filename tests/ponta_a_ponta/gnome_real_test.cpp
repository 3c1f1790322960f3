// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle in GNOME Shell 43, headless (Wayland, a virtual monitor) with the AppIndicator
// extension, on private buses with a test session manager; Nembra on Qt's Wayland platform, as there is
// no XWayland. GNOME opens the exported menu on a left click and draws the remaining time beside
// the eye. The test drives the shell through its Eval (unsafe mode, turned on by a small
// extension of the test's own), with a Clutter virtual pointer, and reads its pictures.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>

#include "core/preferencias.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/ponta_a_ponta/menu_desenhado.hpp"
#include "tests/ponta_a_ponta/pixels_da_tela.hpp"
#include "tests/support/app_de_prova.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/ler_arquivo.hpp"
#include "tests/support/rodar_programa.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const char extensaoDaAppIndicator[] = "/usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com";

std::size_t contar(const std::vector<std::string>& linhas, const char* inicio) {
    std::size_t n = 0;
    for (const auto& l : linhas)
        if (l.rfind(inicio, 0) == 0) ++n;
    return n;
}

bool escrever(const QString& caminho, const QByteArray& texto) {
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(texto) == texto.size();
}

class GnomeReal : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable("gnome-shell").isEmpty() || !QFileInfo::exists(extensaoDaAppIndicator)) {
            std::printf("skipped: gnome-shell or its AppIndicator extension is not installed\n");
            GTEST_SKIP() << "gnome-shell or its AppIndicator extension is not installed";
        }
        ASSERT_TRUE(raiz.isValid());
        base = raiz.path().toStdString();
        ambiente = ambienteDoPacote(base, sessao, sistema);
        lumora::Preferencias prefs;
        prefs.avisar = false;
        prepararPreferencias(base, prefs);
        ambiente.insert("XDG_CURRENT_DESKTOP", "GNOME");
        ambiente.insert("HOME", raiz.filePath("casa"));
        QDir().mkpath(raiz.filePath("casa"));

        // The shell's settings in a file of their own (no dconf), and the test's extension.
        const QString dados = QString::fromStdString((base / "dados").string());
        const QString config = QString::fromStdString((base / "config").string());
        escrever(config + "/glib-2.0/settings/keyfile",
                 "[org/gnome/shell]\n"
                 "enabled-extensions=['ubuntu-appindicators@ubuntu.com', 'nembra-prova@sorvane.test']\n"
                 "disable-user-extensions=false\nwelcome-dialog-last-shown-version='999'\n");
        const QString ext = dados + "/gnome-shell/extensions/nembra-prova@sorvane.test";
        escrever(ext + "/metadata.json",
                 R"({ "uuid": "nembra-prova@sorvane.test", "name": "Nembra tests", "description": "Unsafe mode for Nembra's tests", "shell-version": ["43"] })");
        escrever(ext + "/extension.js",
                 "// Tests only: Eval and Screenshot answer the test, and the overview leaves at start.\n"
                 "const Main = imports.ui.main;\nfunction init() {}\n"
                 "function enable() {\n  global.context.unsafe_mode = true;\n"
                 "  if (Main.layoutManager._startingUp)\n"
                 "    Main.layoutManager.connect('startup-complete', () => Main.overview.hide());\n"
                 "  else\n    Main.overview.hide();\n}\nfunction disable() {}\n");

        QProcessEnvironment doShell = ambiente;
        doShell.insert("GSETTINGS_BACKEND", "keyfile");
        doShell.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        doShell.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        doShell.remove("NEMBRA_PROVA");
        shell.setProcessEnvironment(doShell);
        shell.setStandardOutputFile(raiz.filePath("gnome-shell.log"));
        shell.setStandardErrorFile(raiz.filePath("gnome-shell.log"), QIODevice::Append);
        shell.start("gnome-shell", {"--headless", "--wayland", "--no-x11", "--virtual-monitor", monitor});
        ASSERT_TRUE(shell.waitForStarted());
        static int vez = 0;
        ++vez;
        bus = sessao.conectar(QStringLiteral("gnome-teste-%1").arg(vez));
        ASSERT_TRUE(esperarAte(
            [&] {
                return bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value() &&
                       avaliar("1 + 1") == u"2";
            },
            60000))
            << "the shell did not start:\n" << registro();
        const QDir rt(QString::fromStdString((base / "runtime").string()));
        const QStringList wl = rt.entryList({"wayland-[0-9]"}, QDir::System);
        ASSERT_FALSE(wl.isEmpty()) << "the shell made no Wayland socket";
        ambiente.insert("WAYLAND_DISPLAY", wl.first());
        ambiente.insert("QT_QPA_PLATFORM", "wayland");
        pares.sessaoGnome(sessao.conectar(QStringLiteral("gnome-sessao-%1").arg(vez)));
        QDir().mkpath(telas);
    }

    void TearDown() override {
        for (QProcess* p : {&nembra, &shell}) {
            if (p->state() == QProcess::NotRunning) continue;
            ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }

    std::string registro() {
        QFile f(raiz.filePath("gnome-shell.log"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().right(3000).toStdString() : std::string();
    }

    // org.gnome.Shell.Eval: what the code returns, as text (a string without the quotes Eval
    // gives it); empty on failure.
    QString avaliar(const QString& js) {
        QDBusMessage m = QDBusMessage::createMethodCall("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval");
        m << js;
        const QDBusMessage r = bus.call(m, QDBus::Block, 10000);
        if (r.type() != QDBusMessage::ReplyMessage || r.arguments().size() != 2 || !r.arguments().at(0).toBool())
            return {};
        const QString texto = r.arguments().at(1).toString();
        if (!texto.startsWith(u'"')) return texto;
        return QJsonDocument::fromJson(("[" + texto + "]").toUtf8()).array().at(0).toString();
    }

    QImage tela() {
        static int n = 0;
        const QString arquivo = raiz.filePath(QStringLiteral("tela-%1.png").arg(++n));
        QDBusMessage m = QDBusMessage::createMethodCall("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                                        "org.gnome.Shell.Screenshot", "Screenshot");
        m << false << false << arquivo;
        const QDBusMessage r = bus.call(m, QDBus::Block, 10000);
        if (r.type() != QDBusMessage::ReplyMessage) return {};
        return QImage(arquivo).convertToFormat(QImage::Format_RGB32);
    }

    // A Clutter virtual pointer inside the shell: move there, press and release.
    bool clicar(QPoint p, int botao = 1) {
        const QString dispositivo =
            "(() => { const Clutter = imports.gi.Clutter; if (!global._nembraPonteiro) global._nembraPonteiro = "
            "Clutter.get_default_backend().get_default_seat().create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE);"
            " return global._nembraPonteiro; })()";
        const QString agora = "imports.gi.GLib.get_monotonic_time()";
        if (avaliar(QStringLiteral("%1.notify_absolute_motion(%2, %3, %4); 'ok'").arg(dispositivo, agora).arg(p.x()).arg(p.y())) != u"ok")
            return false;
        std::this_thread::sleep_for(150ms);
        for (const char* estado : {"PRESSED", "RELEASED"}) {
            if (avaliar(QStringLiteral("%1.notify_button(%2, %3, imports.gi.Clutter.ButtonState.%4); 'ok'")
                            .arg(dispositivo, agora)
                            .arg(botao)
                            .arg(QString::fromLatin1(estado))) != u"ok")
                return false;
            std::this_thread::sleep_for(60ms);
        }
        return true;
    }

    // Our button in the top bar: its place, and the JS that reaches it.
    QString botao() const {
        return QStringLiteral("imports.ui.main.panel.statusArea['appindicator-%1']").arg(nomeDoItem);
    }
    QRect lugarDoBotao() {
        const QString r = avaliar(QStringLiteral(
            "(() => { const b = %1; if (!b || !b.visible) return ''; const [x, y] = b.get_transformed_position();"
            " const [w, h] = b.get_transformed_size(); return [x, y, w, h].map(Math.round).join(' '); })()").arg(botao()));
        const QStringList n = r.split(u' ', Qt::SkipEmptyParts);
        if (n.size() != 4) return {};
        return QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
    }
    // Starts the bundle and waits for its button in the top bar; its place.
    QRect abrirNembra() {
        nembra.setProcessEnvironment(ambiente);
        nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        nembra.start(NEMBRA_EXECUTAVEL, {});
        if (!nembra.waitForStarted()) return {};
        nomeDoItem = QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(nembra.processId());
        QRect lugar;
        esperarAte([&] { return !(lugar = lugarDoBotao()).isEmpty(); }, 30000);
        return lugar;
    }
    bool menuAberto() { return avaliar(botao() + ".menu.isOpen") == u"true"; }
    // The open menu's items: label and place, one per line.
    QRect lugarDoItem(const QString& rotulo) {
        const QString r = avaliar(QStringLiteral(
            "(() => { const m = %1.menu; const achar = (ms) => { for (const i of ms._getMenuItems()) {"
            " if (i.label && i.label.text === %2) { const [x, y] = i.get_transformed_position();"
            " const [w, h] = i.get_transformed_size(); return [x, y, w, h].map(Math.round).join(' '); }"
            " if (i.menu && i.menu._getMenuItems) { const f = achar(i.menu); if (f) return f; } } return ''; };"
            " return achar(m); })()").arg(botao(), QString::fromUtf8(QJsonDocument(QJsonArray{rotulo}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
        const QStringList n = r.split(u' ', Qt::SkipEmptyParts);
        if (n.size() != 4) return {};
        return QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
    }
    // Where the shell draws the submenu of the item `rotulo` (open, it stands below that item).
    QRect lugarDoSubmenu(const QString& rotulo) {
        const QString r = avaliar(QStringLiteral(
            "(() => { const achar = (ms) => { for (const i of ms._getMenuItems()) {"
            " if (i.label && i.label.text === %2 && i.menu) { const a = i.menu.actor;"
            " const [x, y] = a.get_transformed_position(); const [w, h] = a.get_transformed_size();"
            " return [x, y, w, h].map(Math.round).join(' '); }"
            " if (i.menu && i.menu._getMenuItems) { const f = achar(i.menu); if (f) return f; } } return ''; };"
            " return achar(%1.menu); })()").arg(botao(), QString::fromUtf8(QJsonDocument(QJsonArray{rotulo}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
        const QStringList n = r.split(u' ', Qt::SkipEmptyParts);
        if (n.size() != 4) return {};
        return QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt());
    }
    // The labels the shell holds in that submenu, for the failure message.
    QString rotulosDoSubmenu(const QString& rotulo) {
        return avaliar(QStringLiteral(
            "(() => { const achar = (ms) => { for (const i of ms._getMenuItems()) {"
            " if (i.label && i.label.text === %2 && i.menu) return i.menu._getMenuItems().map(f => f.label ? f.label.text : '-').join('|');"
            " if (i.menu && i.menu._getMenuItems) { const f = achar(i.menu); if (f) return f; } } return ''; };"
            " return achar(%1.menu); })()").arg(botao(), QString::fromUtf8(QJsonDocument(QJsonArray{rotulo}).toJson(QJsonDocument::Compact)).mid(1).chopped(1)));
    }
    // A picture taken once two in a row agree (the submenu's slide has ended).
    QImage telaParada() {
        QImage antes = tela();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(300ms);
            QImage agora = tela();
            if (!agora.isNull() && agora == antes) return agora;
            antes = agora;
        }
        return antes;
    }
    QString rotuloDoCabecalho() {
        return avaliar(botao() + ".menu._getMenuItems().map(i => i.label ? i.label.text : '').find(t => t.startsWith('Nembra'))");
    }
    std::optional<QJsonObject> situacao() { return situacaoDoNembra(ambiente, {NEMBRA_EXECUTAVEL}); }

    // The virtual monitor's size.
    QString monitor = QStringLiteral("1280x800");
    QTemporaryDir raiz;
    fs::path base;
    BarramentoPrivado sessao, sistema;
    Pares pares;
    QDBusConnection bus{QString()};
    QProcessEnvironment ambiente;
    QProcess shell, nembra;
    QString nomeDoItem;
    const QString telas = QStringLiteral(NEMBRA_TELAS);
};

// A monitor tall enough for the whole menu with three submenus unfolded in it: on a shorter one
// the shell scrolls the outer submenu, and the innermost rows are out of sight.
class GnomeRealAlto : public GnomeReal {
protected:
    GnomeRealAlto() { monitor = QStringLiteral("1280x1200"); }
};

}  // namespace

TEST_F(GnomeReal, TheEyeTheExportedMenuFollowingTheStateAndTheTimeBesideTheEye) {
    const QRect lugar = abrirNembra();
    ASSERT_FALSE(lugar.isEmpty())
        << "no button of ours in the top bar: "
        << avaliar("Object.keys(imports.ui.main.panel.statusArea).join(' ')").toStdString() << "\n" << registro();
    // The eye, as GNOME recolours it, on the top bar.
    QImage fechado;
    ASSERT_TRUE(esperarAte([&] { return !(fechado = tela()).isNull(); }, 10000)) << "no screenshot";
    fechado.save(telas + "/gnome-fechado.png");
    const QRgb fundo = fechado.pixel(lugar.left() + 1, lugar.top() + 1);
    // The closed eye is a thin lid with lashes, in GNOME's light grey.
    EXPECT_GE(pixels::visiveis(fechado, lugar, fundo), 5) << "the closed eye does not show on the top bar";

    // A left click opens the exported menu (GNOME's rule); its header tells the state.
    ASSERT_TRUE(clicar(lugar.center()));
    ASSERT_TRUE(esperarAte([&] { return menuAberto(); }, 10000)) << "the menu did not open";
    EXPECT_EQ(rotuloDoCabecalho().toStdString(), "Nembra — Dormindo normalmente");
    // The switch toggles: held, and the header says so without the menu being reopened.
    const QRect manter = lugarDoItem(QStringLiteral("Manter o Mac acordado"));
    ASSERT_FALSE(manter.isEmpty()) << "no switch in the menu";
    ASSERT_TRUE(clicar(manter.center()));
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return contar(l, "gnome.Inhibit") == 1; }, 10s))
        << "the switch asked for no inhibition";
    QImage aberto;
    EXPECT_TRUE(esperarAte([&] { return pixels::visiveis(aberto = tela(), lugar, fundo) >= 15; }, 10000))
        << "the open eye does not show on the top bar";
    aberto.save(telas + "/gnome-aberto.png");
    // A click outside closes the menu.
    if (menuAberto()) {
        ASSERT_TRUE(clicar(QPoint(640, 500)));
    }
    EXPECT_TRUE(esperarAte([&] { return !menuAberto(); }, 10000)) << "a click outside did not close the menu";

    // Open again: the header follows the state; "30 min" starts a half-hour session.
    ASSERT_TRUE(clicar(lugar.center()));
    ASSERT_TRUE(esperarAte([&] { return menuAberto(); }, 10000));
    EXPECT_EQ(rotuloDoCabecalho().toStdString(), "Nembra — Acordado até você desligar");
    const QRect trinta = lugarDoItem(QStringLiteral("30 min"));
    ASSERT_FALSE(trinta.isEmpty()) << "no \"30 min\" in the menu";
    ASSERT_TRUE(clicar(trinta.center()));
    std::optional<QJsonObject> s;
    EXPECT_TRUE(esperarAte([&] { return (s = situacao()) && s->value("fim").toDouble() > 0; }, 10000))
        << "\"30 min\" started no timed session";
    if (s) {
        EXPECT_EQ(s->value("texto").toString().toStdString(), "Faltam 30 min");
    }

    // The remaining time beside the eye: the button grows to hold it.
    EXPECT_TRUE(esperarAte([&] { return lugarDoBotao().width() > lugar.width() + 10; }, 10000))
        << "no remaining time beside the eye";
    tela().save(telas + "/gnome-tempo.png");
}

// "Escolher apps" lists the running apps only once the shell is about to show it: opened with the
// pointer as a person would (Gatilhos, then "Quando um app estiver aberto", then it, each a
// submenu the shell unfolds inside the menu), the shell's drawing of it shows two lines, the
// running app and "Outro…". What the shell asked of that submenu is printed, from a monitor of
// the session bus.
TEST_F(GnomeRealAlto, OpeningEscolherAppsShowsTheRunningApp) {
    const AppDeProva app(base, "prova-nembra-submenu-gnome");
    ASSERT_TRUE(app.rodando());
    const QString registroDoMonitor = raiz.filePath("dbus-monitor.log");
    QProcess monitor;
    monitor.setStandardOutputFile(registroDoMonitor);
    monitor.start("dbus-monitor", {"--address", sessao.endereco(), "type='method_call',interface='com.canonical.dbusmenu'"});
    ASSERT_TRUE(monitor.waitForStarted());
    const QRect lugar = abrirNembra();
    ASSERT_FALSE(lugar.isEmpty()) << "no button of ours in the top bar\n" << registro();

    ASSERT_TRUE(clicar(lugar.center()));
    ASSERT_TRUE(esperarAte([&] { return menuAberto(); }, 10000)) << "the menu did not open";
    const auto perguntar = [&](const QStringList& linha) { return rodarAteOFim(ambiente, linha.first(), linha.mid(1)); };
    const auto caminho =
        menu_desenhado::caminhoAte(perguntar, nomeDoItem, {"Gatilhos", "Quando um app estiver aberto", "Escolher apps"});
    ASSERT_TRUE(caminho) << "no way to \"Escolher apps\" in the exported menu";
    for (const char* rotulo : {"Gatilhos", "Quando um app estiver aberto", "Escolher apps"}) {
        QRect linha;
        ASSERT_TRUE(esperarAte([&] { return !(linha = lugarDoItem(QString::fromUtf8(rotulo))).isEmpty(); }, 5000))
            << "no \"" << rotulo << "\" in the shell's menu";
        ASSERT_TRUE(clicar(linha.center()));
        std::this_thread::sleep_for(700ms);
    }
    const QImage comSubmenu = telaParada();
    comSubmenu.save(telas + "/gnome-escolher-apps.png");
    const QRect submenu = lugarDoSubmenu(QStringLiteral("Escolher apps"));
    monitor.terminate();
    monitor.waitForFinished(5000);
    const auto pedidos = menu_desenhado::pedidosAo(lerArquivo(registroDoMonitor.toStdString()).c_str(), caminho->id);
    std::printf("GNOME Shell asked of \"Escolher apps\" (item %d): %s\n", caminho->id,
                testing::PrintToString(pedidos).c_str());
    ASSERT_FALSE(submenu.isEmpty()) << "the shell shows no submenu for \"Escolher apps\"";
    const auto linhas = menu_desenhado::linhas(comSubmenu, submenu.intersected(comSubmenu.rect()));
    EXPECT_EQ(linhas.size(), 2u) << "the drawn submenu is not the running app and \"Outro…\"; the shell holds "
                                 << rotulosDoSubmenu(QStringLiteral("Escolher apps")).toStdString();
    // Read after the picture: the rows the shell drew are these.
    const auto layout = perguntar(menu_desenhado::perguntaAoMenu(nomeDoItem, caminho->id));
    ASSERT_TRUE(layout);
    EXPECT_EQ(menu_desenhado::rotulos(*layout), (std::vector<std::string>{"Prova", "Outro…"}));
}
