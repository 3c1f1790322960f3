// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ponta_a_ponta/sway_real.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <csignal>
#include <functional>

#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/rodar_programa.hpp"

namespace {

// Who runs the desktop: nobody when the tests run as root, the tests' own user otherwise.
struct Usuario {
    // While this is false, uid and gid keep their zeros and mean nothing. Check it before using
    // them, as entregar and comoUsuario do, because 0 would be root.
    bool trocar = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Root without a user nobody also gets trocar false, and so would run the desktop as root.
// faltando turns that case away beforehand.
Usuario usuarioDaSessao() {
    Usuario u;
    if (::geteuid() != 0) return u;
    if (const passwd* p = ::getpwnam("nobody")) {
        u.trocar = true;
        u.uid = p->pw_uid;
        u.gid = p->pw_gid;
    }
    return u;
}

// Changes the owner of this one path and of nothing below it, so each folder or file the desktop's
// user must own is handed over by its own call. It does nothing when there is no change of user.
void entregar(const QString& caminho, const Usuario& u) {
    if (u.trocar && ::chown(caminho.toLocal8Bit().constData(), u.uid, u.gid) != 0) {
        // Left as it is: the desktop then fails to start and says why.
    }
}

// Replaces what the file held. The file is closed on return, so a program started afterwards reads
// the whole text.
bool escrever(const QString& caminho, const QByteArray& texto) {
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(texto) == texto.size();
}

// A session bus that the desktop's user runs and the test (root) may join too.
QByteArray configDoBarramento(const QString& socket) {
    // Both buses get this text, the one that stands for the system bus included, with its type
    // still session. They differ only in the socket path that takes the place of %1.
    return QStringLiteral(
               "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n  <type>session</type>\n  <listen>unix:path=%1</listen>\n  <auth>EXTERNAL</auth>\n"
               "  <policy context=\"default\">\n    <allow user=\"*\"/>\n"
               "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
               "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n")
        .arg(socket)
        .toUtf8();
}

}  // namespace

const char* SwayReal::nome(Barra barra) { return barra == Barra::swaybar ? "swaybar" : "waybar"; }

SwayReal::SwayReal(Barra barra, bool xwayland) : barra_(barra), xwayland_(xwayland), pasta_(QStringLiteral("/tmp/nembra-sway-XXXXXX")) {
    // The path is only usable if the folder could be made, which iniciar checks first.
    // QTemporaryDir removes the folder with the object, after the destructor's body has ended the
    // programs that write in it.
    w_ = pasta_.path();
}

SwayReal::~SwayReal() {
    // Newest first: the bar and the programs before sway, the buses last.
    for (auto it = processos_.rbegin(); it != processos_.rend(); ++it) {
        QProcess& p = **it;
        if (p.state() == QProcess::NotRunning) continue;
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        // Each program gets three seconds to end by itself after SIGTERM, then SIGKILL and two
        // more. As root the pid is still the program's own, because setpriv replaces itself with
        // the program it runs.
        if (!p.waitForFinished(3000)) {
            p.kill();
            p.waitForFinished(2000);
        }
    }
    processos_.clear();
    // Qt keeps connections by name for the whole process. Left open, this name would give the next
    // SwayReal in the same test program the connection to the bus that has just ended.
    QDBusConnection::disconnectFromBus(QStringLiteral("sway-real-teste"));
}

// Gives the first thing found missing, not a list. It starts nothing, so a test can ask before
// making a SwayReal.
std::optional<QString> SwayReal::faltando(Barra barra, bool xwayland) {
    QStringList programas = {"sway", "grim", "wtype", "dbus-daemon", "setpriv", "swaymsg"};
    programas << (barra == Barra::swaybar ? "swaybar" : "waybar");
    if (xwayland) programas << "Xwayland" << "xwininfo";
    for (const QString& p : programas)
        if (QStandardPaths::findExecutable(p).isEmpty()) return QStringLiteral("%1 is not installed").arg(p);
    if (QString(NEMBRA_PONTEIRO_VIRTUAL).isEmpty())
        return QStringLiteral("built without the Wayland client library (no virtual pointer)");
    // sway refuses to run as root, so root needs another user to change to.
    if (::geteuid() == 0 && !::getpwnam("nobody")) return QStringLiteral("running as root and no user nobody");
    return std::nullopt;
}

// The program comes first in the list and its arguments after it, which is why callers split it
// with first() and mid(1). As root, with nobody at uid and gid 65534, sway -c x becomes setpriv
// --reuid=65534 --regid=65534 --clear-groups -- sway -c x. The "--" keeps setpriv from reading the
// program's options as its own.
QStringList SwayReal::comoUsuario(const QString& programa, const QStringList& args) const {
    const Usuario u = usuarioDaSessao();
    if (!u.trocar) return QStringList{programa} + args;
    return QStringList{"setpriv", QStringLiteral("--reuid=%1").arg(u.uid), QStringLiteral("--regid=%1").arg(u.gid),
                       "--clear-groups", "--", programa} +
           args;
}

QProcess* SwayReal::comecar(const QString& nome, const QString& programa, const QStringList& args,
                            std::optional<QProcessEnvironment> ambiente) {
    auto p = std::make_unique<QProcess>();
    // ambiente_ grows as iniciar goes on, and a program gets it as it stands at this moment: the
    // buses start without any bus address, sway with both, and waybar with the Wayland display as
    // well.
    p->setProcessEnvironment(ambiente.value_or(ambiente_));
    p->setStandardOutputFile(w_ + "/log/" + nome + ".log");
    // Both streams share one log. The output line above empties the file, and Append keeps this
    // one from doing it again.
    p->setStandardErrorFile(w_ + "/log/" + nome + ".log", QIODevice::Append);
    const QStringList todos = comoUsuario(programa, args);
    p->start(todos.first(), todos.mid(1));
    // The result isn't looked at: a program that could not start still gets its place in the list
    // and a pointer that isn't null. iniciar notices by waiting for what the program should have
    // brought up.
    p->waitForStarted(5000);
    processos_.push_back(std::move(p));
    // processos_ owns the process. The pointer stays good when the vector grows, since only the
    // unique_ptr moves, and ends with this object.
    return processos_.back().get();
}

// Waits for the end, unlike comecar, so the process never enters processos_. Before iniciar has
// filled ambiente_ there is no desktop for it to reach.
std::optional<QString> SwayReal::rodar(const QString& programa, const QStringList& args, int limiteMs) const {
    const QStringList todos = comoUsuario(programa, args);
    return rodarAteOFim(ambiente_, todos.first(), todos.mid(1), limiteMs);
}

bool SwayReal::esperarArquivo(const QString& caminho, int limiteMs) const {
    // The size is asked, not mere existence: a shell makes the file of a redirection empty before
    // the command writes to it.
    return esperarAte([&] { return QFileInfo(caminho).size() > 0; }, limiteMs);
}

QString SwayReal::casa() const { return w_ + "/home"; }

// The order matters, as each step puts in ambiente_ what the next ones need: the bus addresses,
// then sway's sockets, then the X display, then the bar and the pointer. On a false return, what
// was already started runs on until the destructor.
bool SwayReal::iniciar(QString& porque) {
    if (!pasta_.isValid()) {
        porque = "no temporary folder";
        return false;
    }
    const Usuario u = usuarioDaSessao();
    for (const char* sub : {"", "/rt", "/log", "/shots", "/home", "/home/.config", "/home/.local", "/home/.local/share",
                            "/home/.local/state", "/home/.cache"}) {
        // Parents come before children in the list, and each is named. Were /home/.local left out,
        // mkpath would still make it on the way to its share folder, but it would stay root's.
        QDir().mkpath(w_ + sub);
        entregar(w_ + sub, u);
    }
    ::chmod(w_.toLocal8Bit().constData(), 0755);
    ::chmod((w_ + "/rt").toLocal8Bit().constData(), 0700);

    // Built from nothing, not copied from the test's environment, so the display and buses of
    // whoever runs the tests don't leak in. Only PATH is taken over.
    QProcessEnvironment e;
    e.insert("PATH", qEnvironmentVariable("PATH", "/usr/local/bin:/usr/bin:/bin"));
    e.insert("LANG", "C.UTF-8");
    e.insert("HOME", casa());
    e.insert("XDG_CONFIG_HOME", casa() + "/.config");
    e.insert("XDG_DATA_HOME", casa() + "/.local/share");
    e.insert("XDG_STATE_HOME", casa() + "/.local/state");
    e.insert("XDG_CACHE_HOME", casa() + "/.cache");
    // sway puts its Wayland and IPC sockets in this folder, and the wait below looks for them
    // there.
    e.insert("XDG_RUNTIME_DIR", w_ + "/rt");
    e.insert("XDG_CURRENT_DESKTOP", "sway");
    e.insert("XDG_SESSION_TYPE", "wayland");
    // Every copy of Nembra started here, and every command that talks to one, is a test's.
    e.insert("NEMBRA_PROVA", "1");
    ambiente_ = e;

    // The buses, run by the desktop's user.
    for (const char* nome : {"session", "system"}) {
        const QString conf = w_ + "/" + nome + "-bus.conf";
        escrever(conf, configDoBarramento(w_ + "/" + nome + "-bus"));
        entregar(conf, u);
        // With --nofork the daemon stays the very process QProcess started, so the destructor can
        // end it by its pid.
        comecar(QStringLiteral("%1-bus").arg(nome), "dbus-daemon", {"--config-file=" + conf, "--nofork", "--nopidfile"});
    }
    if (!esperarAte([&] { return QFileInfo::exists(w_ + "/session-bus") && QFileInfo::exists(w_ + "/system-bus"); })) {
        porque = "the private buses did not start";
        return false;
    }
    enderecoDaSessao_ = "unix:path=" + w_ + "/session-bus";
    ambiente_.insert("DBUS_SESSION_BUS_ADDRESS", enderecoDaSessao_);
    ambiente_.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + w_ + "/system-bus");

    // The output starts at 0,0 and measures largura by altura, 1280 by 800. The pointer program is
    // given the same two numbers further down, so a point in a picture is also the point to click.
    QByteArray conf = QStringLiteral("output HEADLESS-1 resolution %1x%2 position 0,0 bg #335577 solid_color\n")
                          .arg(largura)
                          .arg(altura)
                          .toUtf8();
    conf += xwayland_ ? "xwayland enable\n" : "xwayland disable\n";
    conf += "default_border normal\nfont monospace 10\n";
    // Without a bar block sway starts no bar of its own, which leaves the top of the screen to the
    // waybar started below.
    if (barra_ == Barra::swaybar)
        conf += "bar {\n  position top\n  tray_output *\n}\n";
    escrever(w_ + "/sway.conf", conf);
    entregar(w_ + "/sway.conf", u);

    // A copy, so that these settings for sway's backend don't reach the programs comecar and rodar
    // start later.
    QProcessEnvironment doSway = ambiente_;
    doSway.insert("WLR_BACKENDS", "headless");
    doSway.insert("WLR_LIBINPUT_NO_DEVICES", "1");
    doSway.insert("WLR_RENDERER", "pixman");
    comecar("sway", "sway", {"-c", w_ + "/sway.conf"}, doSway);
    QString socket, ipc;
    if (!esperarAte(
            [&] {
                const QDir rt(w_ + "/rt");
                // QDir::System is what makes entryList show sockets. The pattern must match the
                // whole name, so wayland-1 is taken and wayland-1.lock is not.
                const QStringList wl = rt.entryList({"wayland-[0-9]"}, QDir::System);
                const QStringList sw = rt.entryList({"sway-ipc.*.sock"}, QDir::System);
                if (!wl.isEmpty()) socket = wl.first();
                // SWAYSOCK needs the full path, while WAYLAND_DISPLAY takes the bare name and is
                // looked up in XDG_RUNTIME_DIR.
                if (!sw.isEmpty()) ipc = rt.filePath(sw.first());
                return !socket.isEmpty() && !ipc.isEmpty();
            },
            20000)) {
        porque = "sway did not start";
        return false;
    }
    ambiente_.insert("WAYLAND_DISPLAY", socket);
    ambiente_.insert("SWAYSOCK", ipc);
    // A socket in the folder doesn't yet mean that sway answers on it, so a real question is
    // repeated until it succeeds.
    if (!esperarAte([&] { return rodar("swaymsg", {"-t", "get_outputs"}).has_value(); }, 10000)) {
        porque = "sway does not answer";
        return false;
    }
    if (xwayland_) {
        // sway hands the X display to what it starts.
        rodar("swaymsg", {"exec", "echo $DISPLAY > " + w_ + "/display"});
        if (!esperarArquivo(w_ + "/display", 10000)) {
            porque = "sway gave no X display";
            return false;
        }
        QFile f(w_ + "/display");
        f.open(QIODevice::ReadOnly);
        // echo ends the line, so ":0\n" has to become ":0".
        ambiente_.insert("DISPLAY", QString::fromUtf8(f.readAll()).trimmed());
    }

    if (barra_ == Barra::waybar) {
        QDir().mkpath(casa() + "/.config/waybar");
        entregar(casa() + "/.config/waybar", u);
        // Without a module both inserted pieces are empty and modules-right is just the tray. With
        // one, its name goes before the tray and this definition after the tray's settings, hence
        // the leading comma.
        const QString custom =
            modulo_.isEmpty()
                ? QString()
                : QStringLiteral(",\n  \"custom/nembra\": { \"exec\": \"%1 watch --waybar\", \"return-type\": \"json\","
                                 " \"restart-interval\": 5, \"on-click\": \"%1 toggle\" }")
                      .arg(modulo_);
        escrever(casa() + "/.config/waybar/config",
                 QStringLiteral("{ \"layer\": \"top\", \"position\": \"top\", \"height\": 30,\n"
                                "  \"modules-left\": [\"sway/workspaces\"], \"modules-right\": [%1\"tray\"],\n"
                                "  \"tray\": { \"icon-size\": 22, \"spacing\": 8 }%2 }\n")
                     .arg(modulo_.isEmpty() ? QString() : QStringLiteral("\"custom/nembra\", "), custom)
                     .toUtf8());
        // The two backgrounds, #444444 and #2a7a2a, are moduloNormal and moduloAcordado in the
        // header. Change them together, or tests that look for those colours won't find the
        // module.
        escrever(casa() + "/.config/waybar/style.css",
                 "* { font-family: monospace; font-size: 13px; }\n"
                 "window#waybar { background: #222222; color: #ffffff; }\n"
                 // Apart from the tray, so the eye is told from the module beside it.
                 "#custom-nembra { padding: 0 10px; margin-right: 8px; background: #444444; }\n"
                 "#custom-nembra.acordado { background: #2a7a2a; }\n");
        comecar("waybar", "waybar", {});
    }
    QDBusConnection bus = sessao(QStringLiteral("sway-real-teste"));
    if (!esperarAte(
            [&] {
                // Tray icons register with this watcher, and it is the bar that brings it. Waiting
                // here lets a program started after iniciar find a tray from the beginning.
                return bus.isConnected() && bus.interface() &&
                       bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
            },
            30000)) {
        porque = QStringLiteral("no StatusNotifierWatcher from %1").arg(nome(barra_));
        return false;
    }

    // Its answers come on a pipe, one line for each command.
    const QStringList todos = comoUsuario(NEMBRA_PONTEIRO_VIRTUAL, {QString::number(largura), QString::number(altura)});
    // Not started through comecar, which would send the answers to a log file. Here only the
    // errors go to one.
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(ambiente_);
    p->setStandardErrorFile(w_ + "/log/pointer.log");
    p->start(todos.first(), todos.mid(1));
    ponteiro_ = p.get();
    processos_.push_back(std::move(p));
    // canReadLine is asked first because waitForReadyRead waits for new data and would miss a line
    // that has already arrived. The first line must be read here, or the first move or click would
    // take it for its own answer.
    if (!ponteiro_->waitForStarted(5000) ||
        !esperarAte([&] { return ponteiro_->canReadLine() || ponteiro_->waitForReadyRead(100); }, 10000) ||
        !ponteiro_->readLine().startsWith("pronto")) {
        porque = "the virtual pointer did not start";
        return false;
    }
    // The bar drawn once: the first pictures show it whole.
    esperarAte([&] { return !barra().isEmpty(); }, 10000);
    // A bar that takes no room within those ten seconds is not a failure: the result of the wait
    // is not used.
    return true;
}

// Needs the address iniciar sets. Asking again with the same name gives the same connection, so
// use another name for a separate one.
QDBusConnection SwayReal::sessao(const QString& nome) const {
    return QDBusConnection::connectToBus(enderecoDaSessao_, nome);
}

QImage SwayReal::tela() const {
    // Counted over the whole test program, not for each desktop, so no picture overwrites an
    // earlier one.
    static int n = 0;
    const QString arquivo = QStringLiteral("%1/shots/%2.png").arg(w_).arg(++n);
    if (!rodar("grim", {arquivo})) return {};
    // RGB32 has every pixel opaque, so a pixel can be compared directly with constants such as
    // 0xff444444. A failed picture is a null image.
    return QImage(arquivo).convertToFormat(QImage::Format_RGB32);
}

QImage SwayReal::telaParada(int limite) const {
    QImage antes = tela();
    QImage ultima = antes;
    esperarAte(
        [&] {
            ultima = tela();
            // Two failed pictures are equal too, so a null one must not count as a still screen.
            const bool parada = !ultima.isNull() && ultima == antes;
            // Each picture is compared with the one just before it, not with the first: for A, B,
            // B the second B ends the wait. If the time runs out, the caller gets the last
            // picture, still or not, with no sign of it.
            antes = ultima;
            return parada;
        },
        limite);
    return ultima;
}

// One command, one answer: the "ok" is read before returning, so that the next command doesn't
// find this one's answer in the pipe. False also when iniciar never got as far as the pointer.
bool SwayReal::mover(QPoint ponto) {
    if (!ponteiro_) return false;
    ponteiro_->write(QStringLiteral("move %1 %2\n").arg(ponto.x()).arg(ponto.y()).toUtf8());
    return esperarAte([&] { return ponteiro_->canReadLine() || ponteiro_->waitForReadyRead(50); }, 5000) &&
           ponteiro_->readLine().startsWith("ok");
}

bool SwayReal::clicar(QPoint ponto, int botao) {
    if (!ponteiro_) return false;
    // Sent as one line, for example "click 640 15 1", and answered like a move.
    ponteiro_->write(QStringLiteral("click %1 %2 %3\n").arg(ponto.x()).arg(ponto.y()).arg(botao).toUtf8());
    return esperarAte([&] { return ponteiro_->canReadLine() || ponteiro_->waitForReadyRead(50); }, 5000) &&
           ponteiro_->readLine().startsWith("ok");
}

bool SwayReal::tecla(const QString& nome) const {
    // A moment before the key: the new virtual keyboard reaches the focused program first.
    return rodar("wtype", {"-s", "300", "-k", nome}).has_value();
}

QJsonObject SwayReal::arvore() const {
    const auto saida = rodar("swaymsg", {"-r", "-t", "get_tree"});
    // Without an answer the tree is an empty object, in which janelas finds no windows and barra
    // no bar.
    if (!saida) return {};
    return QJsonDocument::fromJson(saida->toUtf8()).object();
}

std::vector<QJsonObject> SwayReal::janelas() const {
    std::vector<QJsonObject> achadas;
    std::function<void(const QJsonObject&)> andar = [&](const QJsonObject& no) {
        if (no.value("type").toString() == u"con" || no.value("type").toString() == u"floating_con") {
            // A Wayland window has an app_id. An X window has a null one, with window_properties
            // beside it. Containers that only group windows have neither and are left out, but the
            // walk still goes into them.
            if (no.contains("app_id") && (!no.value("app_id").isNull() || no.contains("window_properties")))
                achadas.push_back(no);
        }
        for (const char* filhos : {"nodes", "floating_nodes"})
            for (const QJsonValue& f : no.value(filhos).toArray()) andar(f.toObject());
    };
    andar(arvore());
    return achadas;
}

QRect SwayReal::barra() const {
    // The workspace of the output starts where the bar ends.
    int topo = -1;
    std::function<void(const QJsonObject&)> andar = [&](const QJsonObject& no) {
        // The scratchpad's workspace is on no screen, so its position says nothing about the bar.
        // Of several others, the last one walked counts.
        if (no.value("type").toString() == u"workspace" && no.value("name").toString() != u"__i3_scratch")
            topo = no.value("rect").toObject().value("y").toInt();
        for (const QJsonValue& f : no.value("nodes").toArray()) andar(f.toObject());
    };
    andar(arvore());
    // A workspace at y 30 gives a strip of 1280 by 30. At 0 the bar takes no room yet, and -1
    // means no workspace was found; both give an empty rectangle, which iniciar waits to see go
    // away.
    return topo > 0 ? QRect(0, 0, largura, topo) : QRect();
}

std::string SwayReal::registro() const {
    std::string texto;
    for (const QString& nome : QDir(w_ + "/log").entryList(QDir::Files)) {
        QFile f(w_ + "/log/" + nome);
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Only the last 3000 bytes of each log, where a failing program's final words are, under a
        // line with the file's name.
        texto += "--- " + nome.toStdString() + "\n" + f.readAll().right(3000).toStdString() + "\n";
    }
    return texto;
}
