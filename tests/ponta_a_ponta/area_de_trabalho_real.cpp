// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ponta_a_ponta/area_de_trabalho_real.hpp"

#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The folder of the kit's scripts, a path fixed at build time; start, stop, user and bus handling
// below all run through it.
const QString kit = QStringLiteral(NEMBRA_KIT);

// codigo is the program's exit code, or -1 when it did not start, ran out of time or died from a
// signal, so 0 alone means success.
struct Resultado {
    int codigo;
    std::string texto;
};

// Blocks until the program ends or `limite` milliseconds pass (180000 is three minutes).
// `ambiente` is laid over the test's own environment: it can add or replace a variable but not
// remove one.
Resultado executar(const QString& programa, const QStringList& args, const QProcessEnvironment& ambiente = {},
                   int limite = 180000) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const QString& chave : ambiente.keys()) e.insert(chave, ambiente.value(chave));
    p.setProcessEnvironment(e);
    // Errors land in texto with the normal output, so the failure messages built from it show
    // both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, args);
    if (!p.waitForStarted()) return {-1, "did not start: " + programa.toStdString()};
    if (!p.waitForFinished(limite)) {
        // The second wait reaps the killed process and lets its last output be collected before it
        // is read.
        p.kill();
        p.waitForFinished();
        return {-1, "timed out: " + p.readAll().toStdString()};
    }
    // After a crash exitCode() means nothing, so it is replaced by -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll().toStdString()};
}

// `command -v` is built into the shell and is no program of its own, hence the sh around it.
bool temPrograma(const char* nome) {
    return executar("sh", {"-c", QStringLiteral("command -v %1").arg(nome)}).codigo == 0;
}

// These strings are the desktop names handed to start.sh, so they must match what that script
// accepts; the enum's plasma is "plasma-x11" there.
const char* nomeDo(AreaDeTrabalhoReal::Tipo tipo) {
    switch (tipo) {
        case AreaDeTrabalhoReal::Tipo::sway: return "sway";
        case AreaDeTrabalhoReal::Tipo::gnome: return "gnome";
        case AreaDeTrabalhoReal::Tipo::plasma: return "plasma-x11";
        case AreaDeTrabalhoReal::Tipo::plasmaWayland: return "plasma-wayland";
        case AreaDeTrabalhoReal::Tipo::xscreensaver: return "xscreensaver";
    }
    return "";
}

}  // namespace

// Returns the first obstacle found: root, then files with fixed places, then the programs looked
// up on PATH. A new Tipo needs a case here and in nomeDo.
std::optional<std::string> AreaDeTrabalhoReal::porQueNao(Tipo tipo) {
    if (::geteuid() != 0) return "the desktop kit runs desktops as throwaway users, which needs root";
    std::vector<const char*> programas{"dbus-daemon", "runuser", "useradd"};
    switch (tipo) {
        case Tipo::sway: programas.insert(programas.end(), {"sway", "swayidle"}); break;
        case Tipo::gnome: programas.insert(programas.end(), {"gnome-shell", "gnome-session", "gjs", "gdbus"}); break;
        case Tipo::xscreensaver:
            programas.insert(programas.end(), {"xscreensaver", "xscreensaver-command", "Xvfb"});
            // This helper lives outside PATH, so temPrograma could not find it.
            if (!fs::exists("/usr/libexec/xscreensaver/xscreensaver-systemd"))
                return "xscreensaver-systemd (package xscreensaver) is not installed";
            break;
        case Tipo::plasma:
        case Tipo::plasmaWayland:
            if (tipo == Tipo::plasma)
                programas.insert(programas.end(), {"kwin_x11", "Xvfb"});
            else
                // spectacle: KWin's own screenshots; xprop: the panel's edge, as KWin tells X clients.
                programas.insert(programas.end(), {"kwin_wayland", "Xwayland", "spectacle", "xprop", "xwininfo"});
            programas.insert(programas.end(), {"plasmashell", "kded5", "gdbus"});
            // The folder under /usr/lib varies with the architecture, so the shell expands the
            // pattern; ls fails when nothing matches.
            if (executar("sh", {"-c", "ls /usr/lib/*/libexec/org_kde_powerdevil"}).codigo != 0)
                return "PowerDevil (package powerdevil) is not installed";
            if (executar("sh", {"-c", "ls /usr/lib/*/libexec/kactivitymanagerd"}).codigo != 0)
                return "kactivitymanagerd is not installed";
            break;
    }
    for (const char* p : programas)
        if (!temPrograma(p)) return std::string(p) + " is not installed (scripts/setup installs it)";
    return std::nullopt;
}

AreaDeTrabalhoReal::AreaDeTrabalhoReal(Tipo tipo, std::string usuario, QProcessEnvironment opcoes)
    : tipo_(tipo), usuario_(std::move(usuario)), opcoes_(std::move(opcoes)) {}

// The order matters: stop.sh needs the folder to know what to stop, and the user goes after its
// processes. The two checks let this run after iniciar failed at any step, removing no more than
// what was made.
AreaDeTrabalhoReal::~AreaDeTrabalhoReal() {
    if (!pasta_.empty()) executar(kit + "/stop.sh", {QString::fromStdString(pasta_.string())});
    if (usuarioFeito_) executar(kit + "/user.sh", {"del", QString::fromStdString(usuario_)});
    if (!pasta_.empty()) fs::remove_all(pasta_);
}

std::optional<std::string> AreaDeTrabalhoReal::iniciar() {
    // A user left by an earlier run that was killed: its processes first, then the user.
    executar("pkill", {"-KILL", "-u", QString::fromStdString(usuario_)});
    // The exit code of pkill above is ignored, since it is also non-zero when no process matched.
    const Resultado u = executar(kit + "/user.sh", {"add", QString::fromStdString(usuario_)});
    if (u.codigo != 0) return "no user " + usuario_ + ": " + u.texto;
    usuarioFeito_ = true;
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char modelo[] = "/tmp/nembra-area-XXXXXX";
    if (!::mkdtemp(modelo)) return "no working folder";
    // Set before start.sh runs, so that the destructor also stops a desktop that came up halfway.
    pasta_ = modelo;
    QProcessEnvironment o = opcoes_;
    // MONITOR defaults to "0" unless the test's options set it.
    o.insert("MONITOR", o.value("MONITOR", "0"));
    const Resultado r =
        executar(kit + "/start.sh",
                 {nomeDo(tipo_), QString::fromStdString(usuario_), QString::fromStdString(pasta_.string())}, o);
    if (r.codigo != 0) return std::string(nomeDo(tipo_)) + " did not start: " + r.texto + log("session");
    return std::nullopt;
}

AreaDeTrabalhoReal::Saida AreaDeTrabalhoReal::rodar(const QStringList& comando, int limite) const {
    const Resultado r =
        executar(kit + "/in.sh", QStringList{QString::fromStdString(pasta_.string())} + comando, {}, limite);
    return {r.codigo, r.texto};
}

// The leading "0" keeps std::stol from throwing on empty output: "" reads as 0 and "4242" as 4242.
// A failed start gives -1.
long AreaDeTrabalhoReal::fundo(const QString& nome, const QStringList& comando) const {
    const Resultado r =
        executar(kit + "/in.sh", QStringList{QString::fromStdString(pasta_.string()), "--bg", nome} + comando);
    return r.codigo == 0 ? std::stol("0" + r.texto) : -1;
}

// The session's own log sits at the top of the folder, the others under log/. No more than the
// last 4000 bytes come back, and an empty string when the file cannot be opened.
std::string AreaDeTrabalhoReal::log(const QString& nome) const {
    QFile f(QString::fromStdString(
        (pasta_ / (nome == "session" ? "session.log" : "log/" + nome.toStdString() + ".log")).string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().right(4000).toStdString();
}

// Call it after iniciar, which makes the folder. The bundle is copied once, but the preferences
// are rewritten on each call, so a second call can switch `modo`.
QString AreaDeTrabalhoReal::nembra(const QString& modo) {
    const fs::path copia = pasta_ / "Nembra.app";
    if (!fs::exists(copia)) {
        fs::copy(NEMBRA_PACOTE, copia, fs::copy_options::recursive);
        // The copy was made by root; "user:" hands it to the user and to that user's login group.
        executar("chown", {"-R", QString::fromStdString(usuario_) + ":", QString::fromStdString(copia.string())});
    }
    const QString plist = QStringLiteral(
                              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                              "<key>boasVindasVista</key><true/><key>avisar</key><false/>"
                              "<key>modo</key><string>%1</string></dict></plist>")
                              .arg(modo);
    // Written from inside the session, so XDG_CONFIG_HOME is the desktop user's. The quotes around
    // FIM stop the shell from expanding anything in the plist.
    rodar({"sh", "-c",
           "mkdir -p \"$XDG_CONFIG_HOME\" && cat > \"$XDG_CONFIG_HOME/com.sorvane.nembra.plist\" <<'FIM'\n" + plist +
               "\nFIM\n"});
    return QString::fromStdString((copia / "Contents/MacOS/Nembra").string());
}

void AreaDeTrabalhoReal::encerrar(const QString& programa) const {
    // -f matches `programa` as a pattern against whole command lines, and -u keeps the kill to
    // this throwaway user.
    executar("pkill", {"-KILL", "-u", QString::fromStdString(usuario_), "-f", programa});
}

std::optional<std::string> SistemaReal::porQueNao() {
    if (::geteuid() != 0) return "logind and polkitd run as root on a private system bus";
    // /run/systemd/system exists when systemd booted the machine; pgrep catches a logind running
    // without that.
    if (fs::exists("/run/systemd/system") || executar("pgrep", {"-x", "systemd-logind"}).codigo == 0)
        return "this machine runs a logind of its own: a second one on a private bus would fight it for /run/systemd";
    if (!fs::exists("/lib/systemd/systemd-logind")) return "systemd-logind is not installed (package systemd)";
    if (!fs::exists("/usr/lib/polkit-1/polkitd")) return "polkitd is not installed (package polkitd)";
    return std::nullopt;
}

SistemaReal::SistemaReal(const QStringList& usuarios) : usuarios_(usuarios) {}

// The bus is stopped before its folder goes, because sysbus.sh finds what to stop through it.
SistemaReal::~SistemaReal() {
    if (iniciado_) executar(kit + "/sysbus.sh", {"stop", QString::fromStdString(pasta_.string())});
    if (!pasta_.empty()) fs::remove_all(pasta_);
}

std::optional<std::string> SistemaReal::iniciar() {
    char modelo[] = "/tmp/nembra-sistema-XXXXXX";
    if (!::mkdtemp(modelo)) return "no working folder";
    pasta_ = modelo;
    // A rule left by an earlier run that was killed would make sysbus.sh refuse.
    fs::remove("/etc/polkit-1/rules.d/49-desktop-test-kit.rules");
    const Resultado r =
        executar(kit + "/sysbus.sh", QStringList{"start", QString::fromStdString(pasta_.string())} + usuarios_);
    // Judged by the pids file and not by the exit code: a start that failed midway may have left
    // daemons that the destructor must stop.
    iniciado_ = fs::exists(pasta_ / "pids");
    if (r.codigo != 0) return "the private system bus did not start: " + r.texto;
    return std::nullopt;
}

// Empty until the address file exists; trimming drops the newline that would otherwise end up in
// the address.
QString SistemaReal::endereco() const {
    QFile f(QString::fromStdString((pasta_ / "address").string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).trimmed();
}

// Each entry in pids is a number and a name, such as "731 systemd-logind". The other processes
// listed there keep running, so the bus outlives logind.
void SistemaReal::pararLogind() const {
    std::ifstream pids(pasta_ / "pids");
    long pid;
    std::string quem;
    while (pids >> pid >> quem)
        if (quem == "systemd-logind") ::kill(static_cast<pid_t>(pid), SIGKILL);
}
