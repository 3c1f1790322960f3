// SPDX-License-Identifier: GPL-3.0-or-later
// The running apps as the user's systemd manager starts them: a stand-in manager on a private
// bus and a fixture /proc, with the timed scan an hour away, so only the manager's signals can
// make the list change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QProcess>
#include <algorithm>
#include <filesystem>

#include "plataforma/linux/aplicativos/apps_em_execucao_linux.hpp"
#include "tests/plataforma/gerente_do_usuario_de_teste.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/processos_de_teste.hpp"

using namespace std::chrono_literals;
using plataforma::AppAberto;
using plataforma::AppsEmExecucaoLinux;

namespace {

constexpr std::uint32_t kNos = 4242;
// The cgroup of a login session. A process here belongs to no app unit, unlike one whose path is
// kApps plus a unit name.
const std::string kSessao = "/user.slice/user-4242.slice/session-2.scope";
const std::string kApps = "/user.slice/user-4242.slice/user@4242.service/app.slice/";

struct Sessao {
    ArvoreTemporaria t;
    BarramentoPrivado barramento;
    // Connection names are the process's own: each bus gets its own pair.
    GerenteDoUsuarioDeTeste gerente{barramento.conectar(QStringLiteral("gerente ") + barramento.endereco())};

    // Installs the entries for the two ids the cases expect, and one process in the login session.
    // That process runs bash, which neither entry names, so a first listing has something to look
    // at and still finds no app.
    Sessao() {
        t.escrever("sistema/applications/org.gnome.TextEditor.desktop",
                   "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gnome-text-editor %U\n");
        t.escrever("sistema/applications/org.kde.konsole.desktop",
                   "[Desktop Entry]\nType=Application\nName=Konsole\nExec=konsole\n");
        processo({.pid = 100, .uid = kNos, .cgroup = kSessao, .exe = "/usr/bin/bash"});
    }
    void processo(ProcessoDeTeste p) const { escreverProcesso(t, "proc", p); }
    plataforma::OpcoesDoEspaco opcoes() const {
        return {.proc = t / "proc",
                .dados = std::vector{t / "sistema"},
                .uid = kNos,
                .idioma = "en",
                .intervalo = 1h,
                .gerente = barramento.conectar(QStringLiteral("nembra ") + barramento.endereco())};
    }
};

// An app without an identifier becomes "?", so it keeps its place in the list and makes a
// comparison fail instead of vanishing.
std::vector<std::string> ids(const std::vector<AppAberto>& apps) {
    std::vector<std::string> lista;
    for (const auto& a : apps) lista.push_back(a.identificador.value_or("?"));
    return lista;
}

struct Inicio {
    const char* caso;
    QString unidade;
    std::string id;
    // The process was scanned before the launcher moved it into its unit (only its cgroup
    // changes then: same pid, same folder).
    bool vistoAntes;
    bool porUnitNew;  // else JobRemoved
    bool gerenteConhece;  // GetUnitProcesses names the process; else it answers an error
};

}  // namespace

TEST(AppsEmExecucaoComGerente, AnAppIsReportedWhenTheManagerHasStartedItsUnit) {
    const Inicio casos[] = {
        {"scope, job done", "app-gnome-org.gnome.TextEditor-4711.scope", "org.gnome.TextEditor", false, false, true},
        {"scope, new unit", "app-gnome-org.gnome.TextEditor-4711.scope", "org.gnome.TextEditor", false, true, true},
        {"service, job done", "app-org.kde.konsole@8f3a.service", "org.kde.konsole", false, false, true},
        {"moved into its scope after a scan", "app-gnome-org.gnome.TextEditor-4711.scope", "org.gnome.TextEditor",
         true, false, true},
        {"the manager would not say", "app-gnome-org.gnome.TextEditor-4711.scope", "org.gnome.TextEditor", false,
         false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A fresh session for each case, because the calls counted and the list reported would
        // otherwise carry over from the one before.
        Sessao s;
        AppsEmExecucaoLinux espaco(s.opcoes());
        std::vector<AppAberto> relatado;
        auto vigia = espaco.observarApps([&](const auto& lista) { relatado = lista; });
        ASSERT_TRUE(esperarAte([&] { return !s.gerente.chamadas.empty(); }));
        EXPECT_EQ(s.gerente.chamadas.front(), "Subscribe");

        // The program is /usr/libexec/arranque in all cases and no desktop entry names it, so the
        // identifier can only come from the unit name at the end of this path.
        const std::string cgroup = kApps + c.unidade.toStdString();
        if (c.vistoAntes) {
            // Forked by the launcher, not yet in its scope, with a program no entry names.
            s.processo({.pid = 300, .uid = kNos, .cgroup = kSessao, .exe = "/usr/libexec/arranque"});
            // With the timed scan an hour away, this explicit one is what makes pid 300 known
            // under its old cgroup.
            espaco.reexaminar();
            ASSERT_TRUE(relatado.empty());
            // Only this file changes, so the adapter has to read the cgroup of an already known
            // pid again. A value remembered from the first scan would leave the list empty.
            s.t.escrever("proc/300/cgroup", "0::" + cgroup + "\n");
        } else {
            s.processo({.pid = 300, .uid = kNos, .cgroup = cgroup, .exe = "/usr/libexec/arranque"});
        }
        // Where this is left out the question fails, yet the expectations below stay the same: the
        // app has to be found without the manager's answer.
        if (c.gerenteConhece) s.gerente.unidades[c.unidade] = {300};
        if (c.porUnitNew) {
            s.gerente.unidadeNova(c.unidade);
        } else {
            s.gerente.trabalhoTerminado(c.unidade);
        }
        ASSERT_TRUE(esperarAte([&] { return !relatado.empty(); }));
        EXPECT_EQ(ids(relatado), std::vector<std::string>{c.id});
        EXPECT_EQ(relatado.front().pid, 300);
        // One question for each start, also when the answer was an error: there is no second try.
        EXPECT_EQ(s.gerente.perguntasSobre(c.unidade), 1);
    }
}

TEST(AppsEmExecucaoComGerente, UnitsThatAreNoAppsAreNotLookedInto) {
    Sessao s;
    AppsEmExecucaoLinux espaco(s.opcoes());
    int relatos = 0;
    auto vigia = espaco.observarApps([&](const auto&) { ++relatos; });
    // Taken after observarApps, so that a scan made while the observer registers is not counted.
    const auto antes = espaco.varreduras();
    // Some names come close on purpose: "apps-" differs from the app prefix by one letter,
    // "app.slice" lacks the dash, and the socket has the right prefix but is neither a scope nor a
    // service.
    const QString outras[] = {"session-2.scope", "dbus-:1.2-org.a11y.atspi.Registry@0.service", "app.slice",
                              "xdg-desktop-autostart.target", "apps-org.gnome.TextEditor-1.scope",
                              "app-org.gnome.TextEditor.socket"};
    for (const auto& u : outras) {
        s.gerente.unidadeNova(u);
        s.gerente.trabalhoTerminado(u);
    }
    // Signals of one sender arrive in order: once this one is asked about, the others were seen.
    const QString app = "app-gnome-org.gnome.TextEditor-9.scope";
    s.processo({.pid = 400, .uid = kNos, .cgroup = kApps + app.toStdString()});
    s.gerente.unidades[app] = {400};
    s.gerente.trabalhoTerminado(app);
    ASSERT_TRUE(esperarAte([&] { return relatos > 0; }));
    // Thirteen signals were sent, two for each of the six other units and one for the app, and
    // together they cost a single scan.
    EXPECT_EQ(espaco.varreduras() - antes, 1u);
    std::vector<std::string> perguntas;
    // The record also holds the Subscribe call, so the questions are picked out first. Exactly one
    // may remain, about the app.
    for (const auto& c : s.gerente.chamadas) {
        if (c.starts_with("GetUnitProcesses")) perguntas.push_back(c);
    }
    EXPECT_EQ(perguntas, std::vector<std::string>{"GetUnitProcesses " + app.toStdString()});
}

// Follows a subscription through its life: none for a plain listing, one shared by two observers,
// kept while either remains and withdrawn with the last. Resetting the handle from observarApps is
// what ends an observation.
TEST(AppsEmExecucaoComGerente, SubscribedOnlyWhileSomethingIsObserved) {
    Sessao s;
    AppsEmExecucaoLinux espaco(s.opcoes());
    EXPECT_FALSE(espaco.appsAbertos().size() > 0);  // a plain listing subscribes to nothing
    auto a = espaco.observarApps([](const auto&) {});
    auto b = espaco.observarApps([](const auto&) {});
    ASSERT_TRUE(esperarAte([&] { return !s.gerente.chamadas.empty(); }));
    a.reset();
    // Gives an Unsubscribe sent too early, by the first reset, time to arrive and spoil the
    // comparison below.
    rodarLaco(50);
    EXPECT_EQ(s.gerente.chamadas, std::vector<std::string>{"Subscribe"});  // one subscription for both
    b.reset();
    ASSERT_TRUE(esperarAte([&] { return s.gerente.chamadas.size() == 2; }));
    EXPECT_EQ(s.gerente.chamadas.back(), "Unsubscribe");

    // Nothing is asked, nor scanned, for a start once no one observes.
    const auto antes = espaco.varreduras();
    const QString app = "app-gnome-org.gnome.TextEditor-9.scope";
    s.gerente.unidades[app] = {};
    s.gerente.trabalhoTerminado(app);
    // That nothing happens cannot be awaited as a condition, so the loop turns for a fixed time
    // before the counters are read.
    rodarLaco(200);
    EXPECT_EQ(s.gerente.perguntasSobre(app), 0);
    EXPECT_EQ(espaco.varreduras(), antes);
}

// The real manager, where one can run: `systemd --user` on the private bus, and a scope started
// the way launchers do, through the manager (systemd-run --scope), around a real process.
TEST(AppsEmExecucaoComGerenteReal, AScopeStartedThroughTheManagerIsReportedAtOnce) {
    if (!std::filesystem::exists("/run/systemd/system")) {
        GTEST_SKIP() << "systemd --user runs only on a machine booted with systemd (no /run/systemd/system here); "
                        "the stand-in manager above covers the adapter";
    }
    if (::getuid() == 0) GTEST_SKIP() << "systemd --user as root would be root's own manager: run this as a user";
    ArvoreTemporaria t;
    BarramentoPrivado barramento;
    for (const char* pasta : {"runtime", "casa", "config", "dados/applications"}) t.pasta(pasta);
    // The runtime folder of a user session must belong to its owner alone. Replacing the
    // permissions sets exactly 0700, whatever the umask gave.
    std::filesystem::permissions(t / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    t.escrever("dados/applications/org.exemplo.Escolhido.desktop",
               "[Desktop Entry]\nType=Application\nName=Escolhido\nExec=escolhido\n");
    // Starts from the test's own environment and points bus, runtime folder, home and
    // configuration at the private ones. The manager and systemd-run both get it, so they meet
    // there and not in the user's session.
    auto ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("DBUS_SESSION_BUS_ADDRESS", barramento.endereco());
    ambiente.insert("XDG_RUNTIME_DIR", QString::fromStdString((t / "runtime").string()));
    ambiente.insert("HOME", QString::fromStdString((t / "casa").string()));
    ambiente.insert("XDG_CONFIG_HOME", QString::fromStdString((t / "config").string()));

    QProcess gerente;
    gerente.setProcessEnvironment(ambiente);
    gerente.start("/lib/systemd/systemd", {"--user"});
    const auto olhar = barramento.conectar(QStringLiteral("olhar ") + barramento.endereco());
    // A started process is not yet a manager that can be called; its name on the bus shows that it
    // is.
    if (!esperarAte([&] { return olhar.interface()->isServiceRegistered("org.freedesktop.systemd1").value(); }, 10000)) {
        // The process is ended and waited for before its QProcess and the temporary tree go away.
        // Its error output can still be read afterwards.
        gerente.kill();
        gerente.waitForFinished();
        GTEST_SKIP() << "systemd --user did not come up here: " << gerente.readAllStandardError().right(400).toStdString();
    }

    AppsEmExecucaoLinux espaco({.proc = "/proc",
                        .dados = std::vector{t / "dados"},
                        .idioma = "en",
                        .intervalo = 1h,
                        .gerente = barramento.conectar(QStringLiteral("nembra ") + barramento.endereco())});
    std::vector<AppAberto> relatado;
    auto vigia = espaco.observarApps([&](const auto& lista) { relatado = lista; });
    rodarLaco(300);  // the subscription is asked for without waiting for its answer

    QProcess app;
    app.setProcessEnvironment(ambiente);
    // The program is sleep, which the entry's Exec does not name, so the match must come from the
    // unit name. With --scope, systemd-run turns into the command itself, and killing `app` below
    // therefore ends the sleep.
    app.start("systemd-run", {"--user", "--scope", "--quiet", "--unit=app-prova-org.exemplo.Escolhido-1.scope", "--",
                              "sleep", "60"});
    // The outcome is kept and checked only after both processes have ended, so the cleanup runs
    // either way. The id is searched for because the real /proc may hold other apps of the user.
    const bool visto = esperarAte(
        [&] {
            return std::any_of(relatado.begin(), relatado.end(),
                               [](const AppAberto& a) { return a.identificador == "org.exemplo.Escolhido"; });
        },
        5000);
    app.kill();
    app.waitForFinished();
    gerente.terminate();
    gerente.waitForFinished();
    EXPECT_TRUE(visto);
}
