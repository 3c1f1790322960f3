// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QThread>
#include <cstdlib>

#include "plataforma/linux/aplicativos/apps_em_execucao_linux.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/processos_de_teste.hpp"

using namespace std::chrono_literals;
using plataforma::AppAberto;
using plataforma::AppsEmExecucaoLinux;

namespace {

// The user whose apps most tests ask for; kOutro owns the processes that must be left out.
constexpr std::uint32_t kNos = 4242;
constexpr std::uint32_t kOutro = 4343;
// A login session's scope names no app, so a process in it can only be recognised by its program.
// Units under kApps carry the app's ID in their own name.
const std::string kSessao = "/user.slice/user-4242.slice/session-2.scope";
const std::string kApps = "/user.slice/user-4242.slice/user@4242.service/app.slice/";

// A user's session: desktop entries in three data folders and a /proc of a few processes.
struct Sessao {
    ArvoreTemporaria t;

    Sessao() {
        t.escrever("sistema/applications/org.gnome.Terminal.desktop",
                   "[Desktop Entry]\nType=Application\nName=Terminal\nName[pt_BR]=Terminal do GNOME\n"
                   "Icon=org.gnome.Terminal\nExec=gnome-terminal --window\n");
        t.escrever("sistema/applications/org.example.Editor-Pro.desktop",
                   "[Desktop Entry]\nType=Application\nName=Editor Pro\nIcon=editor-pro\nExec=editor-pro %F\n");
        t.escrever("sistema/applications/org.kde.konsole.desktop",
                   "[Desktop Entry]\nType=Application\nName=Konsole\nIcon=utilities-terminal\nExec=konsole\n");
        t.escrever("flatpak/exports/share/applications/org.gimp.GIMP.desktop",
                   "[Desktop Entry]\nType=Application\nName=GNU Image Manipulation Program\nName[pt]=Programa GIMP\n"
                   "Icon=org.gimp.GIMP\nExec=/usr/bin/flatpak run --branch=stable org.gimp.GIMP @@u %U @@\n");
        t.escrever("sistema/applications/firefox-esr.desktop",
                   "[Desktop Entry]\nType=Application\nName=Firefox ESR\nIcon=firefox-esr\n"
                   "Exec=/usr/lib/firefox-esr/firefox-esr %u\n");
        t.escrever("sistema/applications/vlc.desktop",
                   "[Desktop Entry]\nType=Application\nName=VLC media player\nIcon=vlc\n"
                   "Exec=/usr/bin/vlc --started-from-file %U\n");
        t.escrever("sistema/applications/org.exemplo.Daemon.desktop",
                   "[Desktop Entry]\nType=Application\nName=Exemplo daemon\nNoDisplay=true\nExec=exemplo-daemon\n");
        t.pasta("casa/applications");

        // Owned by the other user: it is absent from the usual list and is the only app found when
        // the uid asked for is kOutro.
        processo({.pid = 100, .uid = kOutro, .cgroup = kApps + "app-gnome-org.gnome.Terminal-1.scope",
                  .exe = "/usr/libexec/gnome-terminal-server"});
        // In the cgroup this reads `Editor\x2dPro`: systemd escapes a dash inside a name because
        // plain dashes separate the parts of the unit. Unescaped, the ID is
        // org.example.Editor-Pro, and the trailing 77 is no part of it.
        processo({.pid = 200, .uid = kNos, .cgroup = kApps + "app-gnome-org.example.Editor\\x2dPro-77.scope",
                  .exe = "/opt/editor/editor-pro"});
        // Shares its unit with 200, so both are one app, listed under pid 200. It stands in for
        // the editor once 200 is something else.
        processo({.pid = 201, .uid = kNos, .cgroup = kApps + "app-gnome-org.example.Editor\\x2dPro-77.scope",
                  .exe = "/opt/editor/helper"});
        // The service form: the ID ends at the "@", and what follows tells instances apart.
        processo({.pid = 300, .uid = kNos, .cgroup = kApps + "app-KDE-org.kde.konsole@a1b2.service",
                  .exe = "/usr/bin/konsole"});
        processo({.pid = 400, .uid = kNos, .cgroup = kApps + "app-flatpak-org.gimp.GIMP-98765.scope",
                  .exe = "/app/bin/gimp-2.10"});
        // Linux adds " (deleted)" to the exe link when the file was removed or replaced, as in an
        // upgrade under a running program. The app must still be matched to its entry.
        processo({.pid = 500, .uid = kNos, .cgroup = kSessao, .exe = "/usr/lib/firefox-esr/firefox-esr (deleted)"});
        // No exe is given here, so argv0 is what leads to the vlc entry.
        processo({.pid = 600, .uid = kNos, .cgroup = kSessao, .argv0 = "/usr/bin/vlc"});
        // Its entry has NoDisplay=true: the app is still listed, but with an empty icon and its
        // flag false.
        processo({.pid = 700, .uid = kNos, .cgroup = kSessao, .exe = "/usr/bin/exemplo-daemon"});
        // No desktop entry has this ID. The unit's name alone makes it an app, with empty name and
        // icon.
        processo({.pid = 800, .uid = kNos, .cgroup = kApps + "app-gnome-some\\x2dtool-555.scope",
                  .exe = "/usr/bin/some-tool"});
        // A plain shell in the session, matching no entry and no app unit, so it is not listed.
        processo({.pid = 900, .uid = kNos, .cgroup = kSessao, .exe = "/usr/bin/bash", .argv0 = "bash"});
        processo({.pid = 950, .uid = kNos});  // like a kernel thread: nothing to go by
        // The unit wins over the program: bash inside the terminal's scope counts as the terminal.
        // The comm is chosen to upset a parser of /proc stat, where it stands between parentheses:
        // the fields after it can only be found from the last ")".
        processo({.pid = 1000, .uid = kNos, .cgroup = kApps + "app-gnome-org.gnome.Terminal-4242.scope",
                  .exe = "/usr/bin/bash", .comm = "a) (b c"});
        t.escrever("proc/self", "");  // not a process folder
        t.pasta("proc/sys");
    }

    void processo(ProcessoDeTeste p) const { escreverProcesso(t, "proc", p); }

    // The user's own data folder comes first, then the system's and flatpak's. The short interval
    // lets timer rounds happen within a test; tests that run rounds by hand replace it.
    plataforma::OpcoesDoEspaco opcoes(std::string idioma = "pt_BR") const {
        return {.proc = t / "proc",
                .dados = std::vector{t / "casa", t / "sistema", t / "flatpak/exports/share"},
                .uid = kNos,
                .idioma = std::move(idioma),
                .intervalo = 10ms};
    }
};

// An app without an identifier shows as "?", so it still takes its place in the comparison.
std::vector<std::string> ids(const std::vector<AppAberto>& apps) {
    std::vector<std::string> lista;
    for (const auto& a : apps) lista.push_back(a.identificador.value_or("?"));
    return lista;
}

}  // namespace

TEST(AppsEmExecucaoLinux, OurAppsOnceEachFromTheirUnitOrTheirProgram) {
    Sessao s;
    const AppsEmExecucaoLinux espaco(s.opcoes());
    // Listed by rising pid, one line per app. Other tests pick apps by position, such as [1] for
    // konsole, [2] for GIMP and [6] for some-tool, so a new process in Sessao can shift them.
    const std::vector<AppAberto> esperado{
        {"org.example.Editor-Pro", "Editor Pro", "editor-pro", true, 200},
        {"org.kde.konsole", "Konsole", "utilities-terminal", true, 300},
        {"org.gimp.GIMP", "Programa GIMP", "org.gimp.GIMP", true, 400},
        {"firefox-esr", "Firefox ESR", "firefox-esr", true, 500},
        {"vlc", "VLC media player", "vlc", true, 600},
        {"org.exemplo.Daemon", "Exemplo daemon", "", false, 700},
        {"some-tool", "", "", false, 800},
        {"org.gnome.Terminal", "Terminal do GNOME", "org.gnome.Terminal", true, 1000},
    };
    EXPECT_EQ(espaco.appsAbertos(), esperado);
    EXPECT_EQ(espaco.appsAbertos(), esperado);  // the same from the cache

    const AppsEmExecucaoLinux emIngles(s.opcoes("en_US.UTF-8"));
    // For pt_BR the name came from Name[pt], the language without its country. English has no
    // translated key, so the plain Name is used.
    EXPECT_EQ(emIngles.appsAbertos()[2].nome, "GNU Image Manipulation Program");
}

TEST(AppsEmExecucaoLinux, NamesAndIdsThatAreNoValidUtf8AreRepairedWhereTheyAreRead) {
    Sessao s;
    // The literal is split after \xff because a hex escape would otherwise swallow the "fa" too.
    // The \xe2\x82 is a three-byte character cut short; it becomes a single U+FFFD, as the lone
    // \xff does.
    s.t.escrever("sistema/applications/org.x.Quebrado.desktop",
                 "[Desktop Entry]\nType=Application\nName=Al\xff" "fa & \xe2\x82\nExec=quebrado\n");
    s.processo({.pid = 1100, .uid = kNos, .cgroup = kSessao, .exe = "/usr/bin/quebrado"});
    // systemd escapes any byte of a unit name; unescaped, an ID can be anything.
    s.processo({.pid = 1200, .uid = kNos, .cgroup = kApps + "app-gnome-org.x.Id\\xff-9.scope", .exe = "/usr/bin/z"});
    const auto apps = AppsEmExecucaoLinux(s.opcoes()).appsAbertos();
    const auto achar = [&](std::int64_t pid) {
        const auto it = std::find_if(apps.begin(), apps.end(), [pid](const AppAberto& a) { return a.pid == pid; });
        // A missing pid gives an empty app, so the expectation fails instead of dereferencing the
        // end iterator.
        return it == apps.end() ? AppAberto{} : *it;
    };
    EXPECT_EQ(achar(1100).nome, "Al\xEF\xBF\xBD" "fa & \xEF\xBF\xBD");
    EXPECT_EQ(achar(1200).identificador, "org.x.Id\xEF\xBF\xBD");
}

TEST(AppsEmExecucaoLinux, AnotherUsersProcessesAreNotOurs) {
    Sessao s;
    auto o = s.opcoes();
    o.uid = kOutro;
    EXPECT_EQ(ids(AppsEmExecucaoLinux(o).appsAbertos()), std::vector<std::string>{"org.gnome.Terminal"});
    // Pids 100 and 1000 share an ID, so the pid is what shows that the other user's terminal was
    // found.
    EXPECT_EQ(AppsEmExecucaoLinux(o).appsAbertos().front().pid, 100);
}

TEST(AppsEmExecucaoLinux, AKnownProcessIsNotReadAgainWhileItsFolderStays) {
    Sessao s;
    const AppsEmExecucaoLinux espaco(s.opcoes());
    ASSERT_EQ(espaco.appsAbertos().front().identificador, "org.example.Editor-Pro");

    // What 200 and 201 are was learnt once; while their folders stay, none of their files is
    // looked at again, not even the start time.
    for (const char* pid : {"200", "201"}) {
        // Only the files go; both process folders stay in place.
        for (const char* arquivo : {"/cgroup", "/status", "/stat"}) s.t.apagar(std::string("proc/") + pid + arquivo);
    }
    auto apps = espaco.appsAbertos();
    EXPECT_EQ(apps.front().identificador, "org.example.Editor-Pro");
    EXPECT_EQ(apps.front().pid, 200);

    // Pid 200 reused by a new process: read afresh, and this one is nobody's app.
    s.processo({.pid = 200, .uid = kNos, .inicio = 5000, .cgroup = kSessao, .exe = "/usr/bin/cat"});
    apps = espaco.appsAbertos();
    EXPECT_EQ(apps.front().identificador, "org.example.Editor-Pro");
    // The editor is still open through 201, so the app stays and only its pid moves.
    EXPECT_EQ(apps.front().pid, 201);

    // A process that is gone is forgotten; one that comes back under its pid is read again.
    s.t.apagar("proc/300");
    // With konsole gone, GIMP moves up from [2] to [1].
    EXPECT_EQ(ids(espaco.appsAbertos())[1], "org.gimp.GIMP");
    s.processo({.pid = 300, .uid = kOutro, .cgroup = kApps + "app-KDE-org.kde.konsole@a1b2.service"});
    // The new 300 has konsole's unit but another owner. Had the old answer been kept, konsole
    // would be back at [1].
    EXPECT_EQ(ids(espaco.appsAbertos())[1], "org.gimp.GIMP");
}

TEST(AppsEmExecucaoLinux, EntriesInstalledWhileRunningAreSeen) {
    Sessao s;
    const AppsEmExecucaoLinux espaco(s.opcoes());
    EXPECT_EQ(espaco.appsAbertos()[6], (AppAberto{"some-tool", "", "", false, 800}));

    s.t.escrever("casa/applications/some-tool.desktop",
                 "[Desktop Entry]\nType=Application\nName=Some Tool\nIcon=some-tool\nExec=some-tool\n");
    const auto pasta = s.t / "casa/applications";
    // Pushes the folder's time clearly past the one seen at the first listing, since both may fall
    // within one tick of a coarse file system clock.
    std::filesystem::last_write_time(pasta, std::filesystem::last_write_time(pasta) + 3s);
    EXPECT_EQ(espaco.appsAbertos()[6], (AppAberto{"some-tool", "Some Tool", "some-tool", true, 800}));
}

TEST(AppsEmExecucaoLinux, NoProcFolderMeansNoApps) {
    Sessao s;
    auto o = s.opcoes();
    o.proc = s.t / "nowhere";
    EXPECT_TRUE(AppsEmExecucaoLinux(o).appsAbertos().empty());
}

TEST(AppsEmExecucaoLinux, AScanReportsOnlyWhenTheAppsChanged) {
    Sessao s;
    auto o = s.opcoes();
    o.intervalo = 1h;  // rounds run by hand
    AppsEmExecucaoLinux espaco(o);
    int a = 0;
    int b = 0;
    std::vector<AppAberto> ultima;
    // The returned handle is the subscription: it must be kept, and resetting it ends the calls.
    auto vigiaA = espaco.observarApps([&](const auto& lista) {
        ++a;
        ultima = lista;
    });
    EXPECT_EQ(a, 0);  // no call for the start

    espaco.reexaminar();
    EXPECT_EQ(a, 0);
    // The app is already listed under pid 600, so a later process of it leaves the list as it was.
    s.processo({.pid = 1500, .uid = kNos, .cgroup = kSessao, .exe = "/usr/bin/vlc"});  // a second vlc
    espaco.reexaminar();
    EXPECT_EQ(a, 0);
    // Neither an app unit nor a known program, so it adds nothing to the list.
    s.processo({.pid = 1600, .uid = kNos, .cgroup = kSessao, .exe = "/usr/lib/nowhere/unknown"});
    espaco.reexaminar();
    EXPECT_EQ(a, 0);

    auto vigiaB = espaco.observarApps([&](const auto&) { ++b; });
    // This unit has no launcher between "app-" and the ID, unlike the "app-KDE-" of pid 300, and
    // must give the same konsole.
    s.processo({.pid = 1700, .uid = kNos, .cgroup = kApps + "app-org.kde.konsole@ff.service"});
    s.t.apagar("proc/300");  // one konsole for another: the list still changed (its pid)
    espaco.reexaminar();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(ultima, espaco.appsAbertos());  // the report carries the list it found
    espaco.reexaminar();
    EXPECT_EQ(a, 1);

    vigiaA.reset();
    // The last konsole goes, a change that only the second observer should hear of.
    s.t.apagar("proc/1700");
    espaco.reexaminar();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

TEST(AppsEmExecucaoLinux, TheTimerScansOnTheMainThreadWhileObserved) {
    Sessao s;
    AppsEmExecucaoLinux espaco(s.opcoes());
    int chamadas = 0;
    bool noPrincipal = true;
    auto vigia = espaco.observarApps([&](const auto&) {
        ++chamadas;
        // Once false it stays false, so a single call from another thread fails the test.
        noPrincipal = noPrincipal && QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    rodarLaco(60);  // several rounds with nothing new
    EXPECT_EQ(chamadas, 0);

    // Both changes are made before the event loop turns again, so one round sees them together and
    // a single call is expected.
    s.processo({.pid = 2000, .uid = kNos, .cgroup = kApps + "app-gnome-org.kde.konsole-9.scope"});
    s.t.apagar("proc/300");
    EXPECT_TRUE(esperarAte([&] { return chamadas > 0; }));
    rodarLaco(40);
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(noPrincipal);

    vigia.reset();
    // The list changes again, yet the count must stay at 1 because the observation has ended.
    s.t.apagar("proc/2000");
    rodarLaco(40);
    EXPECT_EQ(chamadas, 1);

    // An observation outliving its adapter ends quietly.
    auto sobra = std::make_unique<AppsEmExecucaoLinux>(s.opcoes());
    auto vigiaDeSobra = sobra->observarApps([&](const auto&) { ++chamadas; });
    // The order matters: the adapter goes first, and resetting the handle afterwards must not
    // reach into it.
    sobra.reset();
    vigiaDeSobra.reset();
}

namespace {

// Sets environment variables for one scope and puts the old values back.
class Ambiente {
public:
    // A null `valor` removes the variable, while an empty string sets it to empty; the tests below
    // need both.
    void definir(const char* nome, const char* valor) {
        const char* antes = std::getenv(nome);
        // The old value is copied before the change, since setenv may invalidate the pointer
        // getenv gave.
        antigos_.emplace_back(nome, antes ? std::optional<std::string>(antes) : std::nullopt);
        if (valor) {
            ::setenv(nome, valor, 1);
        } else {
            ::unsetenv(nome);
        }
    }
    ~Ambiente() {
        // Undone newest first, because a name can be set more than once. XDG_DATA_HOME below is
        // saved first with its original value and then as "/dados/ana"; going forwards would leave
        // "/dados/ana" behind.
        for (auto it = antigos_.rbegin(); it != antigos_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

private:
    // In the order of the calls; no value means the variable was not set.
    std::vector<std::pair<std::string, std::optional<std::string>>> antigos_;
};

}  // namespace

TEST(AppsEmExecucaoLinux, DataFoldersAndLanguageFromTheEnvironment) {
    using P = std::vector<std::filesystem::path>;
    Ambiente a;
    a.definir("HOME", "/home/ana");
    a.definir("XDG_DATA_HOME", "/dados/ana");
    // The relative folder and the empty item between the colons are both dropped, and the user's
    // own folder comes before these.
    a.definir("XDG_DATA_DIRS", "/usr/share:relativo::/opt/share");
    EXPECT_EQ(AppsEmExecucaoLinux::pastasDeDadosXdg(), (P{"/dados/ana", "/usr/share", "/opt/share"}));
    // An empty variable counts as unset: the user's folder then comes from HOME, and the system's
    // are the two standard ones.
    a.definir("XDG_DATA_HOME", "");
    a.definir("XDG_DATA_DIRS", nullptr);
    EXPECT_EQ(AppsEmExecucaoLinux::pastasDeDadosXdg(), (P{"/home/ana/.local/share", "/usr/local/share", "/usr/share"}));

    // An empty LC_ALL is passed over, and LC_MESSAGES then goes before LANG.
    a.definir("LC_ALL", "");
    a.definir("LC_MESSAGES", "pt_BR.UTF-8");
    a.definir("LANG", "en_US.UTF-8");
    EXPECT_EQ(AppsEmExecucaoLinux::idiomaDoAmbiente(), "pt_BR.UTF-8");
    a.definir("LC_MESSAGES", nullptr);
    // The C locale means no language, and it settles the matter: LANG still says en_US.UTF-8 but
    // is not consulted until LC_ALL is removed.
    a.definir("LC_ALL", "C.UTF-8");
    EXPECT_EQ(AppsEmExecucaoLinux::idiomaDoAmbiente(), "");
    a.definir("LC_ALL", nullptr);
    EXPECT_EQ(AppsEmExecucaoLinux::idiomaDoAmbiente(), "en_US.UTF-8");
}
