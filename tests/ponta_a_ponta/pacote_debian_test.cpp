// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package end to end: scripts/package builds it, apt installs it, /usr/bin/nembra runs
// on a private X server with a real tray, private buses and the test session manager (the eye docks, a
// click holds the machine, the launcher's call reopens it), the installed bus activation file
// starts it again for a status notifier host, and apt removes it, leaving nothing of it under
// /usr. All of it happens in a throwaway root (tests/support/raiz_descartavel.cpp), where /usr,
// /etc and /var are overlays that vanish with the test: the machine's own packages, a Nembra the
// developer installed included, are never touched. Outside one, the test is skipped. Every copy
// it starts carries the test-run mark, so no other running copy is closed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusObjectPath>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "core/preferencias.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "plataforma/linux/preferencias/plist_valor.hpp"
#include "plataforma/pacote.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/parar_processo.hpp"
#include "tests/support/xvfb_de_teste.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const QString nomeDoPacote = QStringLiteral("nembra");
const fs::path pacoteInstalado = "/usr/lib/nembra/Nembra.app";
const fs::path comando = "/usr/bin/nembra";

struct Saida {
    bool terminou = false;
    int codigo = -1;
    QString texto;  // standard output and error together
};

Saida rodar(const QStringList& linha, int limiteMs, const QProcessEnvironment& ambiente = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(ambiente);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(linha.front(), linha.mid(1));
    Saida s;
    if (!p.waitForStarted(10000)) {
        s.texto = linha.front() + ": " + p.errorString();
        return s;
    }
    s.terminou = p.waitForFinished(limiteMs);
    if (!s.terminou) {
        p.kill();
        p.waitForFinished(5000);
    }
    s.codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.texto = QString::fromUtf8(p.readAll());
    return s;
}

// The last lines of a long output, for a failure message.
std::string lerTexto(const fs::path& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

std::string fim(const QString& texto, int linhas = 40) {
    const QStringList todas = texto.split(u'\n');
    return todas.mid(std::max<qsizetype>(0, todas.size() - linhas)).join(u'\n').toStdString();
}

// Where dpkg keeps its database and installs, when the throwaway root holds them: /usr and /var
// are overlays in this process's mount namespace. Empty when all is in place, else what is not.
std::string foraDaRaizDescartavel() {
    if (::geteuid() != 0) return "not root";
    if (std::getenv("NEMBRA_RAIZ_DESCARTAVEL") == nullptr) return "NEMBRA_RAIZ_DESCARTAVEL is not set";
    std::ifstream info("/proc/self/mountinfo");
    std::string linha;
    bool usr = false, var = false;
    while (std::getline(info, linha)) {
        std::istringstream campos(linha);
        std::string campo, ponto;
        for (int i = 0; i < 5 && campos >> campo; ++i) ponto = campo;
        std::string tipo;
        while (campos >> campo && campo != "-") {
        }
        campos >> tipo;
        usr = usr || (ponto == "/usr" && tipo == "overlay");
        var = var || (ponto == "/var" && tipo == "overlay");
    }
    return usr && var ? std::string() : "/usr and /var are not overlays here";
}

QProcessEnvironment ambienteDoApt() {
    QProcessEnvironment a = QProcessEnvironment::systemEnvironment();
    a.insert("DEBIAN_FRONTEND", "noninteractive");
    return a;
}

QStringList apt(const QStringList& args) {
    return QStringList{"apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=120"} + args;
}

// dpkg's status of the package ("install ok installed", "deinstall ok config-files", …); empty
// when dpkg does not know it.
QString estado() {
    const Saida s = rodar({"dpkg-query", "-W", "-f=${Status}", nomeDoPacote}, 30000);
    if (s.codigo != 0 || s.texto.contains(QStringLiteral("not-installed"))) return {};
    return s.texto.trimmed();
}

bool instalado() { return estado().endsWith(QStringLiteral(" installed")); }

// Takes the package off the machine, whatever state an interrupted run left it in.
Saida purgar() {
    Saida s = rodar(apt({"purge", nomeDoPacote}), 300000, ambienteDoApt());
    if (s.codigo != 0) s = rodar({"dpkg", "--purge", "--force-all", nomeDoPacote}, 300000, ambienteDoApt());
    return s;
}

std::optional<std::string> textoDe(const lumora::Valor::Dicionario& d, const char* chave) {
    const auto it = d.find(chave);
    if (it == d.end() || it->second.como<std::string>() == nullptr) return std::nullopt;
    return *it->second.como<std::string>();
}

class PacoteDebian : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string porque = foraDaRaizDescartavel(); !porque.empty()) {
            GTEST_SKIP() << "the package is installed only in a throwaway root (run the test through "
                            "raiz_descartavel, as root): "
                         << porque;
        }
        ASSERT_TRUE(raiz.isValid());
        ASSERT_FALSE(x.nome().empty()) << "Xvfb did not start";
    }

    // Before the package is installed: one the machine has goes, in the throwaway root only.
    void tirarPacoteAntigo() {
        if (estado().isEmpty()) return;
        const Saida s = purgar();
        ASSERT_EQ(s.codigo, 0) << "the package already installed could not be removed:\n" << fim(s.texto);
    }

    void TearDown() override {
        pararAtivado();
        parar(nembra);
        parar(trayer);
    }

    // The launcher's call: org.freedesktop.Application.Activate on the bundle identifier.
    QStringList ativar() const {
        return {"gdbus", "call", "--session", "--dest", "com.sorvane.nembra", "--object-path", "/com/sorvane/nembra",
                "--method", "org.freedesktop.Application.Activate", "{}"};
    }
    // A method of the session bus itself.
    static QStringList aoBarramento(const QString& metodo, const QStringList& args) {
        return QStringList{"gdbus", "call", "--session", "--dest", "org.freedesktop.DBus", "--object-path",
                           "/org/freedesktop/DBus", "--method", "org.freedesktop.DBus." + metodo} +
               args;
    }

    // Ends the copy the bus started (not our child): SIGTERM, then SIGKILL.
    bool pararAtivado() {
        if (ativado <= 0) return true;
        const fs::path proc = fs::path("/proc") / std::to_string(ativado);
        auto foi = [&] {
            std::ifstream status(proc / "status");
            std::string linha;
            while (std::getline(status, linha))
                if (linha.rfind("State:", 0) == 0) return linha.find('Z') != std::string::npos;
            return true;
        };
        ::kill(ativado, SIGTERM);
        const bool sozinho = esperarAte(foi, 10000);
        if (!sozinho) ::kill(ativado, SIGKILL);
        ativado = -1;
        return sozinho;
    }

    QTemporaryDir raiz;
    XvfbDeTeste x{"480x270x24"};
    QTemporaryDir servicos;  // the session bus's activation files: only the one the test links
    BarramentoPrivado sessao{servicos.path()}, sistema;
    pid_t ativado = -1;
    Pares pares;
    // Last, so they stop before their display and buses go.
    QProcess trayer, nembra;
};

// Whether a window of the bundle sits inside trayer's panel in the X tree.
bool noPainel(const QString& arvore) {
    static const QRegularExpression painel(R"(^(\s*)0x[0-9a-f]+ "panel": \("panel" "trayer"\))");
    static const QRegularExpression janela(R"(^(\s*)0x[0-9a-f]+ .*\("[^"]*" "Nembra"\)\s+(\d+)x(\d+))");
    qsizetype recuoDoPainel = -1;
    for (const QString& linha : arvore.split(u'\n')) {
        if (const auto m = painel.match(linha); m.hasMatch()) {
            recuoDoPainel = m.capturedLength(1);
            continue;
        }
        const auto m = janela.match(linha);
        if (m.hasMatch() && recuoDoPainel >= 0 && m.capturedLength(1) > recuoDoPainel && m.captured(2).toInt() >= 8)
            return true;
    }
    return false;
}

// The centre of the bundle's icon window in the panel, from xwininfo's tree.
std::optional<QPoint> centroDoIcone(const QString& arvore) {
    static const QRegularExpression janela(
        R"(0x[0-9a-f]+ .*\("[^"]*" "Nembra"\)\s+(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+))");
    for (const QString& linha : arvore.split(u'\n')) {
        const auto m = janela.match(linha);
        if (!m.hasMatch() || m.captured(1).toInt() < 8) continue;
        const QRect r(m.captured(3).toInt(), m.captured(4).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
        if (QRect(0, 0, 160, 32).contains(r)) return r.center();
    }
    return std::nullopt;
}

}  // namespace

TEST_F(PacoteDebian, BuildInstallRunRemove) {
    // Build: the script a user runs, lintian included.
    const Saida construcao = rodar({QStringLiteral(NEMBRA_FONTE "/scripts/package")}, 60 * 60 * 1000);
    ASSERT_TRUE(construcao.terminou) << "scripts/package did not finish:\n" << fim(construcao.texto);
    ASSERT_EQ(construcao.codigo, 0) << fim(construcao.texto);
    const Saida arquitetura = rodar({"dpkg", "--print-architecture"}, 10000);
    const QString deb = QStringLiteral(NEMBRA_FONTE "/build-deb/nembra_" NEMBRA_VERSAO "_") + arquitetura.texto.trimmed() +
                        QStringLiteral(".deb");
    ASSERT_TRUE(fs::is_regular_file(deb.toStdString())) << deb.toStdString();
    EXPECT_EQ(rodar({"dpkg-deb", "-f", deb, "Version"}, 10000).texto.trimmed(), NEMBRA_VERSAO);
    // The program links no SVG library; the SVG plugins its windows draw the wordmark with come along.
    const QString dependencias = rodar({"dpkg-deb", "-f", deb, "Depends"}, 10000).texto;
    EXPECT_TRUE(dependencias.contains(QRegularExpression(QStringLiteral("(^|, )libqt6svg6( |,|$)"))))
        << dependencias.toStdString();

    // Install, the way a user does.
    tirarPacoteAntigo();
    if (HasFatalFailure()) return;
    const Saida instalacao = rodar(apt({"install", "--no-install-recommends", deb}), 600000, ambienteDoApt());
    ASSERT_EQ(instalacao.codigo, 0) << fim(instalacao.texto);
    ASSERT_TRUE(instalado());
    const QStringList arquivos =
        rodar({"dpkg-query", "-L", nomeDoPacote}, 30000).texto.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(arquivos.isEmpty());

    // The installed layout, and the checks desktops and software centres make.
    std::error_code e;
    // The command is the light one, which hands every start over to the executable beside it.
    EXPECT_TRUE(fs::equivalent(comando, pacoteInstalado / "Contents/MacOS/nembra-comando", e)) << e.message();
    EXPECT_TRUE(fs::is_regular_file(pacoteInstalado / "Contents/MacOS/Nembra"));
    const auto info = plataforma::plist::lerArquivo(pacoteInstalado / "Contents/Info.plist");
    EXPECT_EQ(textoDe(info.valores, "CFBundleShortVersionString"), NEMBRA_VERSAO);
    EXPECT_EQ(textoDe(info.valores, "NembraComando"), comando.string());
    EXPECT_EQ(textoDe(info.valores, "NembraFeedURL"), std::nullopt) << "a package build carries no updater";
    // What the installed copy's own entries (opening at login) start: the package's command.
    EXPECT_EQ(plataforma::Pacote(pacoteInstalado / "Contents/MacOS/Nembra", {{"en"}, raiz.path().toStdString()})
                  .programaDeInicio(),
              comando);
    for (const char* arquivo : {"/usr/share/dbus-1/services/com.sorvane.nembra.service",
                                "/usr/share/icons/hicolor/scalable/apps/com.sorvane.nembra.svg",
                                "/usr/share/icons/hicolor/48x48/apps/com.sorvane.nembra.png",
                                "/usr/share/icons/hicolor/scalable/status/nembra-acordado-symbolic.svg",
                                "/usr/share/icons/hicolor/scalable/status/nembra-normal-symbolic.svg",
                                "/usr/share/man/man1/nembra.1.gz", "/usr/share/doc/nembra/copyright"}) {
        EXPECT_TRUE(fs::is_regular_file(arquivo)) << arquivo;
    }
    EXPECT_EQ(lerTexto("/usr/share/dbus-1/interfaces/com.sorvane.nembra.Controle.xml"),
              lerTexto(fs::path(NEMBRA_FONTE) / "resources/linux/com.sorvane.nembra.Controle.xml"));
    const Saida entrada = rodar({"desktop-file-validate", "/usr/share/applications/com.sorvane.nembra.desktop"}, 30000);
    EXPECT_EQ(entrada.codigo, 0) << entrada.texto.toStdString();
    EXPECT_EQ(entrada.texto.trimmed().toStdString(), "") << "desktop-file-validate has remarks";
    const Saida metainfo =
        rodar({"appstreamcli", "validate", "--no-net", "/usr/share/metainfo/com.sorvane.nembra.metainfo.xml"}, 60000);
    EXPECT_EQ(metainfo.codigo, 0) << metainfo.texto.toStdString();

    // Run /usr/bin/nembra in a world of its own: the eye docks in the tray and a click holds the
    // machine at the test session manager.
    const fs::path base = raiz.path().toStdString();
    pares.sessaoGnome(sessao.conectar(QStringLiteral("pacote-debian-sessao-gnome")));
    QProcessEnvironment ambiente = ambienteDoPacote(base, sessao, sistema);
    ambiente.insert("DISPLAY", QString::fromStdString(x.nome()));
    const fs::path preferencias = base / "config/com.sorvane.nembra.plist";
    {
        lumora::Preferencias prefs;
        prefs.avisar = false;
        prepararPreferencias(base, prefs);
    }
    ASSERT_TRUE(fs::exists(preferencias));

    trayer.setProcessEnvironment(ambiente);
    trayer.start("trayer", {"--edge", "top", "--align", "left", "--SetDockType", "true", "--SetPartialStrut", "true",
                            "--widthtype", "pixel", "--width", "160", "--heighttype", "pixel", "--height", "32",
                            "--transparent", "true", "--alpha", "0", "--tint", "0xffffff", "--expand", "false",
                            "--padding", "4"});
    ASSERT_TRUE(trayer.waitForStarted());
    auto arvore = [&] { return rodar({"xwininfo", "-root", "-tree"}, 10000, ambiente).texto; };
    ASSERT_TRUE(esperarAte([&] { return arvore().contains(QStringLiteral("(\"panel\" \"trayer\")")); }, 10000))
        << "trayer did not start";

    nembra.setProcessEnvironment(ambiente);
    nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    nembra.start(QString::fromStdString(comando.string()), {});
    ASSERT_TRUE(nembra.waitForStarted());
    ASSERT_TRUE(esperarAte([&] { return noPainel(arvore()); }, 30000)) << "no eye reached the tray\n"
                                                                        << arvore().toStdString();
    const auto centro = centroDoIcone(arvore());
    ASSERT_TRUE(centro.has_value());
    const Saida clique = rodar({"xdotool", "mousemove", QString::number(centro->x()), QString::number(centro->y()),
                                "click", "1"},
                               10000, ambiente);
    ASSERT_EQ(clique.codigo, 0) << clique.texto.toStdString();
    EXPECT_TRUE(pares.registro.esperar(
        [](const std::vector<std::string>& linhas) {
            for (const auto& l : linhas)
                if (l.rfind("gnome.Inhibit", 0) == 0) return true;
            return false;
        },
        20s))
        << "the click asked the session manager for no inhibition";

    // Opening it again from the launcher (the entry is D-Bus activatable) reopens the running
    // copy: its welcome window shows.
    auto janelasVisiveis = [&] {
        return rodar({"xdotool", "search", "--onlyvisible", "--class", "Nembra"}, 10000, ambiente)
            .texto.split(u'\n', Qt::SkipEmptyParts)
            .size();
    };
    const auto antes = janelasVisiveis();
    const Saida reabertura = rodar(ativar(), 20000, ambiente);
    EXPECT_EQ(reabertura.codigo, 0) << reabertura.texto.toStdString();
    EXPECT_TRUE(esperarAte([&] { return janelasVisiveis() > antes; }, 20000)) << "reopening showed no window";
    EXPECT_EQ(nembra.state(), QProcess::Running);

    ASSERT_TRUE(parar(nembra));
    EXPECT_EQ(nembra.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nembra.exitCode(), 0);

    parar(trayer);

    // With no copy running, the launcher's call starts one through the installed activation
    // file, in the environment the session hands to what it starts. Here the panel is a
    // GNOME-like status notifier host, which draws the menu the item exports.
    plataforma::dbusmenu::registrarTipos();
    WatcherDeTeste watcher(sessao, "pacote-debian-watcher");
    HostDeTeste host(sessao, "pacote-debian-host");
    fs::create_symlink("/usr/share/dbus-1/services/com.sorvane.nembra.service",
                       fs::path(servicos.path().toStdString()) / "com.sorvane.nembra.service");
    QStringList variaveis;
    for (const char* nome : {"DISPLAY", "DBUS_SYSTEM_BUS_ADDRESS", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "LC_ALL", "NEMBRA_PROVA"})
        variaveis << QStringLiteral("'%1': '%2'").arg(nome, ambiente.value(nome));
    variaveis << QStringLiteral("'QT_QPA_PLATFORM': 'xcb'") << QStringLiteral("'XDG_CURRENT_DESKTOP': 'ubuntu:GNOME'");
    const Saida ambienteDaSessao = rodar(aoBarramento("UpdateActivationEnvironment", {"{" + variaveis.join(", ") + "}"}),
                                         10000, ambiente);
    ASSERT_EQ(ambienteDaSessao.codigo, 0) << ambienteDaSessao.texto.toStdString();
    ASSERT_EQ(rodar(aoBarramento("ReloadConfig", {}), 10000, ambiente).codigo, 0);
    const Saida inicio = rodar(ativar(), 30000, ambiente);
    ASSERT_EQ(inicio.codigo, 0) << inicio.texto.toStdString();
    const Saida dono = rodar(aoBarramento("GetConnectionUnixProcessID", {"com.sorvane.nembra"}), 10000, ambiente);
    static const QRegularExpression numero(R"(uint32 (\d+))");
    const auto m = numero.match(dono.texto);
    ASSERT_TRUE(m.hasMatch()) << dono.texto.toStdString();
    ativado = static_cast<pid_t>(m.captured(1).toInt());
    std::error_code e2;
    EXPECT_TRUE(fs::equivalent(fs::read_symlink(fs::path("/proc") / std::to_string(ativado) / "exe", e2),
                               pacoteInstalado / "Contents/MacOS/Nembra", e2));
    ASSERT_TRUE(esperarAte([&] { return !watcher.registros.empty(); }, 30000)) << "the started copy's item never registered";
    // Its menu has no item about updates: apt updates the package.
    const QString item = watcher.registros[0].servico;
    const QString caminhoDoMenu =
        qvariant_cast<QDBusObjectPath>(host.uma(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Menu")).path();
    host.chamar(item, caminhoDoMenu, "com.canonical.dbusmenu", "AboutToShow", {0});
    const QDBusMessage layout =
        host.chamar(item, caminhoDoMenu, "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList()});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    QStringList rotulos;
    for (const auto& f : qdbus_cast<plataforma::dbusmenu::ItemDoLayout>(layout.arguments().at(1)).filhos)
        rotulos << f.propriedades.value("label").toString();
    EXPECT_TRUE(rotulos.contains(QStringLiteral("Ajustes…"))) << rotulos.join(" | ").toStdString();
    EXPECT_FALSE(rotulos.contains(QStringLiteral("Procurar atualizações…"))) << rotulos.join(" | ").toStdString();
    EXPECT_TRUE(pararAtivado()) << "the copy the bus started did not end on SIGTERM";

    // Remove: nothing of the package stays under /usr; the user's preferences do.
    const Saida remocao = rodar(apt({"remove", nomeDoPacote}), 600000, ambienteDoApt());
    ASSERT_EQ(remocao.codigo, 0) << fim(remocao.texto);
    EXPECT_FALSE(instalado());
    for (const QString& arquivo : arquivos) {
        const fs::path p = arquivo.toStdString();
        // Folders other packages share (/usr/share/icons/hicolor/48x48/apps…) stay; ours go.
        if (fs::is_directory(fs::symlink_status(p, e)) && !arquivo.startsWith("/usr/lib/nembra") &&
            !arquivo.startsWith("/usr/share/doc/nembra"))
            continue;
        EXPECT_FALSE(fs::exists(fs::symlink_status(p, e))) << arquivo.toStdString() << " is left after removal";
    }
    EXPECT_FALSE(fs::exists("/usr/lib/nembra"));
    EXPECT_TRUE(fs::exists(preferencias)) << "removing the package took the user's preferences";
}
