// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle with a real notification server: dunst on a private X server and a private
// session bus, with a configuration of the test's own. A chosen app that is running turns the
// machine awake with a notice; "Desligar", pressed through dunstctl, lets go of the lock.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/preferencias.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/app_de_prova.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/ler_arquivo.hpp"
#include "tests/support/parar_processo.hpp"
#include "tests/support/xvfb_de_teste.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

// A process of the test, stopped the normal way (SIGTERM) and then for good when it goes,
// whatever the test's outcome.
class Processo {
public:
    QProcess p;
    ~Processo() { parar(); }
    bool parar() { return ::parar(p); }
};

// "CHAVE=valor" lines, as the server's script writes them.
std::map<std::string, std::string> campos(const std::string& texto) {
    std::map<std::string, std::string> c;
    std::istringstream linhas(texto);
    std::string linha;
    while (std::getline(linhas, linha)) {
        if (const auto igual = linha.find('='); igual != std::string::npos)
            c[linha.substr(0, igual)] = linha.substr(igual + 1);
    }
    return c;
}

bool tem(const std::vector<std::string>& linhas, const char* inicio) {
    for (const auto& l : linhas)
        if (l.rfind(inicio, 0) == 0) return true;
    return false;
}

}  // namespace

TEST(AvisosEmExecucao, DunstShowsTheNoticeWithTheAppIconAndDesligarReleasesTheLock) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const fs::path base = raiz.path().toStdString();
    XvfbDeTeste x;
    ASSERT_FALSE(x.nome().empty()) << "Xvfb did not start";
    BarramentoPrivado sessao, sistema;
    QProcessEnvironment ambiente = ambienteDoPacote(base, sessao, sistema);
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");

    const AppDeProva app(base, "prova-nembra-aviso");
    ASSERT_TRUE(app.rodando());
    {
        lumora::Preferencias prefs = app.preferencias();
        prefs.avisar = true;
        prepararPreferencias(base, prefs);
    }

    // dunst with a configuration of its own: notices stay until answered, and a rule for ours
    // writes what the server made of each (its script gets the notice in its environment).
    const fs::path visto = base / "visto";
    const fs::path script = base / "registrar-aviso";
    std::ofstream(script) << "#!/bin/sh\n"
                             "{ echo \"APP=$DUNST_APP_NAME\"; echo \"TITULO=$DUNST_SUMMARY\"; "
                             "echo \"ICONE=$DUNST_ICON_PATH\"; echo \"ENTRADA=$DUNST_DESKTOP_ENTRY\"; } > \""
                          << visto.string() << ".tmp\" && mv \"" << visto.string() << ".tmp\" \"" << visto.string()
                          << "\"\n";
    fs::permissions(script, fs::perms::owner_all);
    // The context menu's chooser: it records the entries dunst offers and chooses none.
    const fs::path menu = base / "menu";
    const fs::path escolher = base / "escolher";
    std::ofstream(escolher) << "#!/bin/sh\ncat > \"" << menu.string() << ".tmp\" && mv \"" << menu.string()
                            << ".tmp\" \"" << menu.string() << "\"\n";
    fs::permissions(escolher, fs::perms::owner_all);
    const fs::path configuracao = base / "dunstrc";
    std::ofstream(configuracao) << "[global]\n"
                                   "    font = Monospace 8\n"
                                   "    idle_threshold = 0\n"
                                   "    show_indicators = yes\n"
                                   "    dmenu = "
                                << escolher.string()
                                << "\n"
                                   "[urgency_low]\n    timeout = 0\n"
                                   "[urgency_normal]\n    timeout = 0\n"
                                   "[urgency_critical]\n    timeout = 0\n"
                                   "[nembra]\n"
                                   "    appname = Nembra\n"
                                   "    script = "
                                << script.string() << "\n";
    QProcessEnvironment ambienteDoServidor = ambiente;
    ambienteDoServidor.insert("DISPLAY", QString::fromStdString(x.nome()));
    ambienteDoServidor.remove("QT_QPA_PLATFORM");
    // The server sees the system's data as on any desktop: without its MIME database it could
    // not tell an SVG icon from anything else.
    ambienteDoServidor.insert("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    Processo dunst;
    dunst.p.setProcessEnvironment(ambienteDoServidor);
    dunst.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    dunst.p.setStandardOutputFile(QProcess::nullDevice());
    dunst.p.start("dunst", {"-config", QString::fromStdString(configuracao.string())});
    ASSERT_TRUE(dunst.p.waitForStarted());
    QDBusConnection olhar = sessao.conectar(QStringLiteral("e2e-aviso-olhar"));
    ASSERT_TRUE(esperarAte([&] {
        return olhar.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")).value();
    }, 20000)) << "dunst did not take the notifications name";

    auto dunstctl = [&](const QStringList& args) -> std::optional<QString> {
        QProcess p;
        p.setProcessEnvironment(ambienteDoServidor);
        p.start("dunstctl", args);
        if (!p.waitForFinished(10000) || p.exitCode() != 0) return std::nullopt;
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    };

    Pares pares;
    pares.sessaoGnome(sessao.conectar(QStringLiteral("e2e-aviso-sessao-gnome")));
    Processo nembra;
    nembra.p.setProcessEnvironment(ambiente);
    nembra.p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    nembra.p.start(NEMBRA_EXECUTAVEL, {});
    ASSERT_TRUE(nembra.p.waitForStarted());

    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return tem(l, "gnome.Inhibit"); }, 20s))
        << "no inhibition was asked for";
    ASSERT_TRUE(esperarAte([&] { return fs::exists(visto); }, 20000)) << "dunst showed no notice of ours";
    ASSERT_TRUE(esperarAte([&] { return dunstctl({"count", "displayed"}) == QStringLiteral("1"); }, 20000))
        << "the notice is not on screen";
    QProcess tela;
    tela.setProcessEnvironment(ambienteDoServidor);
    QDir().mkpath(QStringLiteral(NEMBRA_TELAS));
    tela.start("import", {"-window", "root", QStringLiteral(NEMBRA_TELAS "/dunst-aviso.png")});
    tela.waitForFinished(10000);

    // The notice is the application's: its name, its entry and its own icon, not the status eye.
    const auto aviso = campos(lerArquivo(visto));
    EXPECT_EQ(aviso.at("APP"), "Nembra");
    EXPECT_EQ(aviso.at("ENTRADA"), "com.sorvane.nembra");
    EXPECT_FALSE(aviso.at("TITULO").empty());
    const fs::path iconeDoApp =
        fs::path(NEMBRA_PACOTE) / "Contents/Resources/icons/hicolor/scalable/apps/com.sorvane.nembra.svg";
    ASSERT_TRUE(fs::exists(iconeDoApp));
    EXPECT_EQ(fs::weakly_canonical(aviso.at("ICONE")), fs::canonical(iconeDoApp)) << aviso.at("ICONE");
    EXPECT_FALSE(tem(pares.registro.linhas(), "gnome.Uninhibit"));

    // The notice offers its one action by its title...
    ASSERT_TRUE(dunstctl({"context"}));
    ASSERT_TRUE(esperarAte([&] { return fs::exists(menu); }, 20000)) << "dunst offered no context menu";
    // dunst lists an action as "#<title> (<summary>) [<id>,<key>]".
    EXPECT_NE(lerArquivo(menu).find("#Desligar ("), std::string::npos) << lerArquivo(menu);
    EXPECT_NE(lerArquivo(menu).find(",desligar]"), std::string::npos) << lerArquivo(menu);
    // ... and "desligar" is the action dunst's action command invokes.
    ASSERT_TRUE(dunstctl({"action", "0"}));
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return tem(l, "gnome.Uninhibit"); }, 20s))
        << "Desligar did not release the lock";

    EXPECT_TRUE(nembra.parar());
    EXPECT_EQ(nembra.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nembra.p.exitCode(), 0);
    QDBusConnection::disconnectFromBus(QStringLiteral("e2e-aviso-olhar"));
}
