// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/ponta_a_ponta/painel_real.hpp"

#include <signal.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/laco_de_eventos.hpp"

namespace fs = std::filesystem;

namespace {

// Starts one of three desktop panels as child processes against a private session bus, takes
// pictures of the screen they draw on, and judges what changed in them. The constructor prepares
// folders, environment and configuration; iniciar must follow, launching the programs in
// dependency order and waiting for the bus name and the white strip. The waiting methods are built
// on tela, which runs an external program for a picture, and telaParada, which asks for two equal
// ones in a row. The process list is in start order, and the destructor walks it backwards. The
// free functions at the end work on pictures alone, reducing pixels to ink or background.
const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");

void escrever(const fs::path& arquivo, const QByteArray& texto) {
    fs::create_directories(arquivo.parent_path());
    QFile f(QString::fromStdString(arquivo.string()));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(texto);
}

// One panel, as the strip across the top: only its status area, on white.
const char configuracaoXfce[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="background-style" type="uint" value="1"/>
      <property name="background-rgba" type="array">
        <value type="double" value="1"/><value type="double" value="1"/>
        <value type="double" value="1"/><value type="double" value="1"/>
      </property>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
)";

// Position, panelSize and background have to agree with the rest of the class: faixa() covers the
// top 32 rows, and iniciar takes a light centre of that strip as the sign that the panel is drawn.
const char configuracaoLxqt[] = R"([General]
__userfile__=true
panels=panel1

[panel1]
alignment=-1
position=Top
plugins=statusnotifier
panelSize=32
iconSize=22
width=100
width-percent=true
hidable=false
background-color=#ffffff
font-color=#000000
opacity=100

[statusnotifier]
type=statusnotifier
)";

// The daemon sits outside the usual PATH, in a folder that depends on the distribution and
// architecture. The first candidate that exists wins; with none, the bare name leaves the lookup
// to QProcess.
QString xfconfd() {
    for (const char* pasta : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib", "/usr/libexec"}) {
        const QString caminho = QString::fromLatin1(pasta) + QStringLiteral("/xfce4/xfconf/xfconfd");
        if (QFile::exists(caminho)) return caminho;
    }
    return QStringLiteral("xfconfd");
}

// Contrast in either direction counts, so light ink on a dark bar works too. On white (grey 255) a
// pixel of grey 164 is ink and one of 165 is not.
bool tinta(QRgb p, QRgb fundo) { return std::abs(qGray(p) - qGray(fundo)) > 90; }

// Counts unbroken runs of true by their first elements: 1 1 0 1 gives 2, and an empty line gives
// 0.
int trechos(const std::vector<bool>& linha) {
    int n = 0;
    for (std::size_t i = 0; i < linha.size(); ++i)
        if (linha[i] && (i == 0 || !linha[i - 1])) ++n;
    return n;
}

}  // namespace

const char* PainelReal::nome(Tipo tipo) {
    switch (tipo) {
        case Tipo::xfce: return "xfce4-panel";
        case Tipo::lxqt: return "lxqt-panel";
        case Tipo::gtkSniTray: return "gtk-sni-tray-standalone";
    }
    return "";
}

PainelReal::PainelReal(Tipo tipo, QProcessEnvironment ambiente, fs::path pasta)
    : tipo_(tipo), ambiente_(std::move(ambiente)), pasta_(std::move(pasta)) {
    // Creates the folder before handing out its path, so the programs find it in place when they
    // start.
    auto caminho = [&](const char* p) {
        fs::create_directories(pasta_ / p);
        return QString::fromStdString((pasta_ / p).string());
    };
    // The panel's own folders; the system's data (plugins, themes, icons) as installed.
    ambiente_.insert("XDG_CONFIG_HOME", caminho("config"));
    ambiente_.insert("XDG_DATA_HOME", caminho("dados"));
    ambiente_.insert("XDG_CACHE_HOME", caminho("cache"));
    ambiente_.insert("XDG_RUNTIME_DIR", caminho("runtime"));
    // The XDG base directory specification wants the runtime folder accessible to its owner alone,
    // while create_directories leaves rights that depend on the umask.
    fs::permissions(pasta_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ambiente_.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    ambiente_.insert("XDG_CONFIG_DIRS", "/etc/xdg");
    ambiente_.insert("NO_AT_BRIDGE", "1");
    ambiente_.insert("GTK_A11Y", "none");
    // Both toolkits are held to X11, because the pictures come from the X root window and a panel
    // on Wayland would not appear there.
    ambiente_.insert("GDK_BACKEND", "x11");
    ambiente_.insert("QT_QPA_PLATFORM", "xcb");
    ambiente_.insert("LC_ALL", "C.UTF-8");
    // Variables inherited from the desktop running the tests would tie the panel to that session
    // instead of the test's own.
    for (const char* fora : {"XDG_CURRENT_DESKTOP", "SESSION_MANAGER", "WAYLAND_DISPLAY", "DESKTOP_SESSION"})
        ambiente_.remove(fora);
    escreverConfiguracao();
}

PainelReal::~PainelReal() {
    // The last started first: the panel before the services it uses. Each runs in a process
    // group of its own, so helpers it started (xfce's plugin wrappers) go with it.
    for (auto it = processos_.rbegin(); it != processos_.rend(); ++it) {
        QProcess& p = **it;
        if (p.state() == QProcess::NotRunning) continue;
        // Read before waiting: processId() is 0 once the process has ended, and kill with a group
        // of 0 would signal the test's own process group.
        const pid_t grupo = static_cast<pid_t>(p.processId());
        ::kill(-grupo, SIGTERM);
        if (!p.waitForFinished(5000)) {
            ::kill(-grupo, SIGKILL);
            p.waitForFinished(5000);
        }
        ::kill(-grupo, SIGKILL);  // helpers that outlived their parent
    }
}

void PainelReal::escreverConfiguracao() {
    switch (tipo_) {
        case Tipo::xfce:
            // xfconf finds a channel by its file name, so this one has to match the channel name
            // inside the XML.
            escrever(pasta_ / "config/xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml", configuracaoXfce);
            break;
        case Tipo::lxqt:
            escrever(pasta_ / "config/lxqt/panel.conf", configuracaoLxqt);
            break;
        case Tipo::gtkSniTray:
            break;  // told by its arguments
    }
}

void PainelReal::comecar(const QString& programa, const QStringList& args) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(ambiente_);
    p->setProcessChannelMode(QProcess::MergedChannels);
    // The log is named after the program without its folder, so a full path to xfconfd gives
    // xfconfd.log. It lies directly in pasta_, where saida() collects files by the .log extension.
    p->setStandardOutputFile(QString::fromStdString((pasta_ / (QFileInfo(programa).fileName().toStdString() + ".log")).string()));
    // Runs in the child before the program is loaded, making the child's pid its group id as well.
    // The destructor depends on that when it signals the negated pid.
    p->setChildProcessModifier([] { ::setpgid(0, 0); });
    p->start(programa, args);
    p->waitForStarted();
    processos_.push_back(std::move(p));
}

bool PainelReal::iniciar(QDBusConnection sessao) {
    QDBusConnectionInterface* barramento = sessao.interface();
    // A connection that is not open has no bus interface, and nothing has been started yet at this
    // point.
    if (!barramento) return false;
    switch (tipo_) {
        case Tipo::xfce:
            // The panel keeps its configuration in xfconf: its daemon first.
            comecar(xfconfd(), {});
            if (!esperarAte([&] { return barramento->isServiceRegistered(QStringLiteral("org.xfce.Xfconf")).value(); },
                            10000))
                return false;
            comecar(QStringLiteral("xfce4-panel"), {QStringLiteral("--disable-wm-check")});
            break;
        case Tipo::lxqt:
            comecar(QStringLiteral("lxqt-panel"), {});
            break;
        case Tipo::gtkSniTray:
            // Its own watcher first, as a session starts it: the tray's --watcher asks the
            // watcher it starts before that one owns its name, and then quits now and then.
            comecar(QStringLiteral("status-notifier-watcher"), {});
            if (!esperarAte([&] { return barramento->isServiceRegistered(watcher).value(); }, 20000)) return false;
            comecar(QStringLiteral("gtk-sni-tray-standalone"),
                    {"--top", "--beginning", "--size", "32", "--color", "white"});
            break;
    }
    if (!esperarAte([&] { return barramento->isServiceRegistered(watcher).value(); }, 20000)) return false;
    // Drawn: the strip is the panel's white.
    return esperarAte(
        [&] {
            // The centre of the strip is pixel (239, 15), which has to be free of icons for this
            // check to see the background.
            const QImage t = telaParada();
            return !t.isNull() && qGray(t.pixel(faixa().center())) > 200;
        },
        20000);
}

std::string PainelReal::saida() const {
    std::string tudo;
    for (const auto& entrada : fs::directory_iterator(pasta_)) {
        if (entrada.path().extension() != ".log") continue;
        std::ifstream arquivo(entrada.path());
        tudo += "--- " + entrada.path().filename().string() + "\n";
        tudo.append(std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>());
    }
    return tudo;
}

QImage PainelReal::tela() const {
    QProcess p;
    p.setProcessEnvironment(ambiente_);
    p.start(QStringLiteral("import"), {"-window", "root", "png:-"});
    // A program that could not start also ends up here, since waitForFinished returns false for
    // it.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    // One fixed format lets pictures be compared with == without differences in depth or alpha.
    // Data that is not a PNG stays a null image.
    return QImage::fromData(p.readAllStandardOutput(), "PNG").convertToFormat(QImage::Format_RGB32);
}

QImage PainelReal::telaParada(int limite) const {
    QImage antes = tela(), agora;
    esperarAte(
        [&] {
            agora = tela();
            // Two failed captures in a row are equal too, hence the null check. For pictures A, B,
            // B the third capture ends the wait; when the limit runs out, the latest picture is
            // returned although it may still be changing.
            if (!agora.isNull() && agora == antes) return true;
            antes = agora;
            return false;
        },
        limite);
    return agora;
}

std::optional<QImage> PainelReal::esperarMudanca(const QImage& antes, const QRect& area, int limite) const {
    std::optional<QImage> achada;
    esperarAte(
        [&] {
            const QImage t = tela();
            if (t.isNull() || t.copy(area) == antes.copy(area)) return false;
            // The picture that first differs may show a half-finished redraw, so a settled one is
            // returned in its place. This inner wait has its own default limit, apart from
            // `limite`.
            achada = telaParada();
            return true;
        },
        limite);
    return achada;
}

std::optional<QImage> PainelReal::esperarTela(const std::function<bool(const QImage&)>& condicao, int limite) const {
    std::optional<QImage> achada;
    esperarAte(
        [&] {
            const QImage t = tela();
            if (t.isNull() || !condicao(t)) return false;
            // Keeps the very picture the condition accepted; a new capture might no longer satisfy
            // it.
            achada = t;
            return true;
        },
        limite);
    return achada;
}

std::optional<QRect> PainelReal::acharIcone(const QImage& antes, int limite) const {
    std::optional<QRect> icone;
    esperarAte(
        [&] {
            const QImage t = telaParada();
            if (t.isNull() || antes.isNull()) return false;
            QRect caixa;
            const QRect f = faixa();
            // Grey differences of 40 or less are ignored as shading, and the box grows to enclose
            // the remaining changed pixels. A change 12 wide and 2 high fails the size check
            // below, and the wait goes on.
            for (int y = f.top(); y <= f.bottom(); ++y)
                for (int x = f.left(); x <= f.right(); ++x)
                    if (std::abs(qGray(t.pixel(x, y)) - qGray(antes.pixel(x, y))) > 40) caixa |= QRect(x, y, 1, 1);
            // Something the size of an icon, not a stray pixel.
            if (caixa.width() < 6 || caixa.height() < 4) return false;
            icone = caixa;
            return true;
        },
        limite);
    return icone;
}

std::vector<QString> PainelReal::itens(QDBusConnection sessao) const {
    QDBusInterface w(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, sessao);
    std::vector<QString> nomes;
    for (const QString& item : w.property("RegisteredStatusNotifierItems").toStringList()) {
        // Watchers keep "name", "name/path" or ":1.5/path".
        const QString nome = item.section(u'/', 0, 0);
        // An entry that begins with a slash has no name before it and is dropped.
        if (!nome.isEmpty()) nomes.push_back(nome);
    }
    return nomes;
}

std::optional<QString> PainelReal::ler(const QString& programa, const QStringList& args) const {
    QProcess p;
    p.setProcessEnvironment(ambiente_);
    p.start(programa, args);
    // Failure is nullopt, while success without output is an empty string; rodar() relies on that
    // difference.
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

FormaDoOlho formaDoOlho(const QImage& tela, const QRect& area, QRgb fundo) {
    FormaDoOlho forma;
    // Clipped to the picture, so pixel() is not asked for coordinates outside it.
    const QRect a = area & tela.rect();
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (tinta(tela.pixel(x, y), fundo)) {
                ++forma.tinta;
                forma.caixa |= QRect(x, y, 1, 1);
            }
    if (forma.caixa.isEmpty()) return forma;
    // The pupil sits at the eye's centre, apart from the outline: along the row and the column
    // through the centre, ink, background, ink, background, ink.
    const QPoint c = forma.caixa.center();
    std::vector<bool> linha, coluna;
    for (int x = forma.caixa.left(); x <= forma.caixa.right(); ++x) linha.push_back(tinta(tela.pixel(x, c.y()), fundo));
    for (int y = forma.caixa.top(); y <= forma.caixa.bottom(); ++y) coluna.push_back(tinta(tela.pixel(c.x(), y), fundo));
    // A row like ##..##..## has three runs and passes. A solid disc gives one run, and a hollow
    // ring has two and no ink at its centre.
    forma.pupilaVisivel = tinta(tela.pixel(c), fundo) && trechos(linha) >= 3 && trechos(coluna) >= 3;
    return forma;
}

int diferencaDeTinta(const QImage& a, const QImage& b, const QRect& area, QRgb fundo) {
    int n = 0;
    const QRect r = area & a.rect() & b.rect();
    // Pixels are compared as ink or not, so recolouring alone does not count: on white, black
    // turning to grey 100 is ink in both pictures.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (tinta(a.pixel(x, y), fundo) != tinta(b.pixel(x, y), fundo)) ++n;
    return n;
}
