// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/status/sensores.hpp"
#include "plataforma/linux/aplicativos/apps_em_execucao_linux.hpp"
#include "plataforma/linux/dispositivos/fontes_de_energia_linux.hpp"
#include "plataforma/linux/dispositivos/telas_linux.hpp"
#include "tests/support/eventos_de_teste.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/processos_de_teste.hpp"
#include "tests/support/sensores_na_memoria.hpp"
#include "tests/support/sysfs_de_teste.hpp"

using namespace lumora;

namespace {

// Sensors over a fixture /sys, with device events fired by the test.
struct Maquina {
    ArvoreTemporaria sys;
    // Held by shared pointer because the test and the adapter's event source use the same trigger.
    // The test keeps its handle, so it can still fire an event after the sensors are destroyed.
    std::shared_ptr<DisparadorDeEventos> energia = std::make_shared<DisparadorDeEventos>();
    std::shared_ptr<DisparadorDeEventos> drm = std::make_shared<DisparadorDeEventos>();
    int chamadas = 0;
    // Stays null until ligar runs. Being declared last, it is destroyed first, while the tree and
    // both triggers still exist.
    std::unique_ptr<Sensores> sensores;

    // Kept apart from construction so that a test can fill the fixture tree before the sensors are
    // built over it. The callback captures this, so the struct must stay where it is once ligar
    // has run.
    void ligar() {
        // Gives machines without any power source an empty folder, so the desktop cases show "no
        // battery" and not "no folder".
        sys.pasta("class/power_supply");
        sensores = std::make_unique<Sensores>(
            [this] { ++chamadas; },
            std::make_shared<plataforma::FontesDeEnergiaLinux>(sys.raiz(), std::make_unique<EventosDeTeste>(energia)),
            std::make_shared<plataforma::TelasLinux>(sys.raiz(), std::make_unique<EventosDeTeste>(drm)),
            std::make_shared<EspacoNaMemoria>());
    }
};

}  // namespace

// Builds each machine from sysfs files alone and checks the four answers together, since they
// depend on each other: a battery alone is enough for temTelaEmbutida, and both the adapter and
// the monitor situations depend on what kind of machine it is.
TEST(SensoresMaquinas, EachMachineReportsItsFacts) {
    using F = std::function<void(const ArvoreTemporaria&)>;
    struct Caso {
        const char* nome;
        F montar;
        bool temBateria;
        bool temTelaEmbutida;
        std::size_t telas;
        ConjuntoDeGatilhos situacoes;
    };
    // In these rows telas counts displays that are connected and in use, while situacoes is what
    // follows from the whole set. Two displays give monitor on a laptop or an all-in-one, but not
    // on a desktop.
    const std::vector<Caso> casos{
        {"desktop on mains",
         [](const auto& s) { escreverConector(s, "card0-HDMI-A-1", "connected"); },
         false, false, 1, {}},
        {"desktop on mains with a USB-C port reporting online",
         [](const auto& s) {
             // An online USB supply with System scope is still not a battery. Without one the
             // machine counts as a desktop, so tomada stays out even though something reports
             // power.
             escreverFonte(s, "ucsi-source-psy-USBC000:001", "USB", "System", "1");
             escreverConector(s, "card0-DP-1", "connected");
         },
         false, false, 1, {}},
        {"laptop on battery, lid open, no external",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             // No scope is written here, only online as 0. The battery makes this a laptop, and
             // the offline adapter keeps tomada out.
             escreverFonte(s, "AC", "Mains", std::nullopt, "0");
             escreverConector(s, "card0-eDP-1", "connected");
             // A disconnected connector has a folder too, so counting folders would give 2 here.
             // The expected count is 1.
             escreverConector(s, "card0-HDMI-A-1", "disconnected", "disabled");
         },
         true, true, 1, {}},
        {"laptop on the adapter, lid open, one external",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery", "System");
             escreverFonte(s, "ADP1", "Mains", std::nullopt, "1");
             escreverConector(s, "card0-eDP-1", "connected");
             escreverConector(s, "card0-DP-2", "connected");
         },
         true, true, 2, {Gatilho::tomada, Gatilho::monitor}},
        {"laptop, lid closed, only the external on",
         [](const auto& s) {
             escreverFonte(s, "BAT1", "Battery");
             escreverFonte(s, "AC0", "Mains", std::nullopt, "0");
             // With the lid closed the panel is still connected but disabled. It drops out of the
             // display count, leaving 1, and that one is external, so monitor still applies.
             escreverConector(s, "card1-eDP-1", "connected", "disabled");
             escreverConector(s, "card1-DP-3", "connected");
         },
         true, true, 1, {Gatilho::monitor}},
        {"all-in-one, built-in panel and one external",
         [](const auto& s) {
             escreverConector(s, "card0-eDP-1", "connected");
             escreverConector(s, "card0-HDMI-A-2", "connected");
         },
         false, true, 2, {Gatilho::monitor}},
        {"all-in-one on LVDS alone",
         [](const auto& s) { escreverConector(s, "card0-LVDS-1", "connected"); },
         false, true, 1, {}},
        {"desktop driving two displays",
         [](const auto& s) {
             escreverConector(s, "card0-DP-1", "connected");
             escreverConector(s, "card0-HDMI-A-1", "connected");
             // The unplugged third connector must not raise the count above 2. Even with two
             // displays there is no monitor situation, because this machine has neither a battery
             // nor a built-in panel.
             escreverConector(s, "card0-DVI-D-1", "disconnected", "disabled");
         },
         false, false, 2, {}},
        {"laptop on the adapter, DRM folder missing",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             escreverFonte(s, "AC", "Mains", std::nullopt, "1");
             // With the folder gone the display list is empty and not an error. The built-in
             // display is still reported, because the battery alone implies it, and tomada does
             // not depend on displays.
             s.apagar("class/drm");
         },
         true, true, 0, {Gatilho::tomada}},
        {"desktop with a wireless mouse's battery only",
         [](const auto& s) {
             // Device scope marks the battery of a peripheral. If it counted, this desktop would
             // pass for a laptop, and its two displays would wrongly give monitor.
             escreverFonte(s, "hidpp_battery_0", "Battery", "Device", "1");
             escreverConector(s, "card0-DP-1", "connected");
             escreverConector(s, "card0-DP-2", "connected");
         },
         false, false, 2, {}},
        {"phone charging from a laptop on battery",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             escreverFonte(s, "AC", "Mains", std::nullopt, "0");
             // The phone's supply is online, but its scope is Device, so it must not be taken for
             // the laptop's own adapter, which reads 0.
             escreverFonte(s, "phone-usb", "USB", "Device", "1");
             // DSI has to be recognised as a built-in panel. Taken for an external display, it
             // would give monitor here, since the battery already makes the machine a laptop.
             escreverConector(s, "card0-DSI-1", "connected");
         },
         true, true, 1, {}},
    };
    for (const auto& c : casos) {
        // A fresh machine for each row keeps files and the call count of one case out of the next.
        Maquina m;
        // Created before montar runs, because one row deletes this folder to test its absence.
        m.sys.pasta("class/drm");
        c.montar(m.sys);
        m.ligar();
        EXPECT_EQ(m.sensores->temBateria(), c.temBateria) << c.nome;
        EXPECT_EQ(m.sensores->temTelaEmbutida(), c.temTelaEmbutida) << c.nome;
        EXPECT_EQ(m.sensores->telas().size(), c.telas) << c.nome;
        // With no chosen apps passed in, app cannot appear, so the set depends on power and
        // displays alone.
        EXPECT_EQ(m.sensores->situacoes({}), c.situacoes) << c.nome;
        // Neither building the sensors nor asking them questions may count as a report.
        EXPECT_EQ(m.chamadas, 0) << c.nome;
    }
}

TEST(SensoresMaquinas, PluggingALaptopInIsOneReportAndThenThePowerAdapter) {
    Maquina m;
    escreverFonte(m.sys, "BAT0", "Battery");
    escreverFonte(m.sys, "AC", "Mains", std::nullopt, "0");
    escreverConector(m.sys, "card0-eDP-1", "connected");
    m.ligar();
    EXPECT_FALSE(m.sensores->situacoes({}).contem(Gatilho::tomada));

    // The file changes before the event fires, so the question asked after the report reads the
    // new value.
    m.sys.escrever("class/power_supply/AC/online", "1\n");
    m.energia->disparar();
    EXPECT_EQ(m.chamadas, 1);
    EXPECT_EQ(m.sensores->situacoes({}), ConjuntoDeGatilhos{Gatilho::tomada});

    // A change of charge is a report too; the answer stays.
    m.sys.escrever("class/power_supply/BAT0/capacity", "58\n");
    // Reports are not filtered by whether the answer changed: the count goes from 1 to 2 while the
    // set stays the same.
    m.energia->disparar();
    EXPECT_EQ(m.chamadas, 2);
    EXPECT_EQ(m.sensores->situacoes({}), ConjuntoDeGatilhos{Gatilho::tomada});
}

TEST(SensoresMaquinas, ConnectingAMonitorIsOneReportAndThenTheMonitor) {
    Maquina m;
    escreverFonte(m.sys, "BAT0", "Battery");
    escreverConector(m.sys, "card0-eDP-1", "connected");
    escreverConector(m.sys, "card0-HDMI-A-1", "disconnected", "disabled");
    m.ligar();
    EXPECT_EQ(m.sensores->situacoes({}), ConjuntoDeGatilhos{});

    // Writing the same connector again replaces its state, as plugging in a cable would, and the
    // display becomes the external one beside the panel.
    escreverConector(m.sys, "card0-HDMI-A-1", "connected");
    m.drm->disparar();
    EXPECT_EQ(m.chamadas, 1);
    EXPECT_EQ(m.sensores->situacoes({}), ConjuntoDeGatilhos{Gatilho::monitor});

    // The triggers outlive the sensors here. Firing both must not reach the callback, so the count
    // stays at 1.
    m.sensores.reset();
    m.drm->disparar();
    m.energia->disparar();
    EXPECT_EQ(m.chamadas, 1);
}

namespace {

// Sensors over a fixture /proc and applications folder; power and displays play no part.
struct Area {
    ArvoreTemporaria t;
    int chamadas = 0;
    std::unique_ptr<Sensores> sensores;

    // Three processes cover the ways of naming an app: by its systemd unit, by its executable, and
    // not at all. The sensors are built last, over a tree that is already complete.
    Area() {
        t.escrever("dados/applications/org.gnome.TextEditor.desktop",
                   "[Desktop Entry]\nType=Application\nName=Text Editor\nExec=gnome-text-editor\n");
        t.escrever("dados/applications/org.videolan.VLC.desktop",
                   "[Desktop Entry]\nType=Application\nName=VLC\nExec=/usr/bin/vlc %U\n");
        processo(10, "app-gnome-org.gnome.TextEditor-31.scope", "/usr/bin/gnome-text-editor");
        // A session scope names no app, so this process can be tied to VLC only through the Exec
        // line of its desktop entry.
        processo(20, "session-1.scope", "/usr/bin/vlc");
        processo(30, "session-1.scope", "/usr/bin/no-entry");
        // The 10 ms interval keeps the watch tests short: a 50 ms run of the loop spans several
        // rounds. The uid is the same as the default in processo, so fixture processes belong to
        // the watched user unless a test says otherwise.
        sensores = std::make_unique<Sensores>(
            [this] { ++chamadas; }, std::make_shared<FontesDeEnergiaNaMemoria>(), std::make_shared<TelasNaMemoria>(),
            std::make_shared<plataforma::AppsEmExecucaoLinux>(plataforma::OpcoesDoEspaco{.proc = t / "proc",
                                                                                 .dados = std::vector{t / "dados"},
                                                                                 .uid = 1234,
                                                                                 .idioma = "pt_BR",
                                                                                 .intervalo = std::chrono::milliseconds(10)}));
    }
    void processo(std::int64_t pid, const std::string& unidade, const std::string& exe, std::uint32_t uid = 1234) {
        escreverProcesso(t, "proc", {.pid = pid, .uid = uid, .cgroup = "/user.slice/" + unidade, .exe = exe});
    }
};

// The display name differs from the one in the desktop entry, so a match can come only from the
// identifier.
const AppEscolhido kEditor{"org.gnome.TextEditor", "Editor de Texto"};
const AppEscolhido kVlc{"org.videolan.VLC", "VLC"};
const AppEscolhido kOutro{"org.exemplo.Outro", "Outro"};

}  // namespace

// The order of the chosen list decides, not the order of the processes: with both apps running,
// putting kVlc before kEditor gives kVlc although its pid is higher.
TEST(SensoresMaquinas, TheFirstChosenAppRunningInListOrder) {
    Area a;
    EXPECT_EQ(a.sensores->appAberto({kEditor, kVlc}), kEditor);
    EXPECT_EQ(a.sensores->appAberto({kOutro, kVlc, kEditor}), kVlc);
    EXPECT_EQ(a.sensores->situacoes({kOutro, kVlc}), ConjuntoDeGatilhos{Gatilho::app});
    EXPECT_EQ(a.sensores->appAberto({kOutro}), std::nullopt);
    EXPECT_EQ(a.sensores->situacoes({}), ConjuntoDeGatilhos{});

    // Without a watch, each question reads the processes again, so a vanished folder counts at
    // once as an app that quit.
    a.t.apagar("proc/10");
    EXPECT_EQ(a.sensores->appAberto({kEditor, kVlc}), kVlc);
    // Another user's editor is not ours.
    a.processo(11, "app-gnome-org.gnome.TextEditor-32.scope", "/usr/bin/gnome-text-editor", 999);
    EXPECT_EQ(a.sensores->appAberto({kEditor}), std::nullopt);
}

TEST(SensoresMaquinas, LaunchingOrQuittingAnyAppIsOneReport) {
    Area a;
    a.sensores->vigiarApps(true);
    // Several rounds pass with nothing new. What was already running when the watch began is not
    // reported.
    rodarLaco(50);
    EXPECT_EQ(a.chamadas, 0);

    // This app has no desktop entry in the fixture, so its identifier comes from the unit name
    // alone, without the part after the @.
    a.processo(40, "app-org.exemplo.Outro@x.service", "/usr/bin/outro");
    EXPECT_TRUE(esperarAte([&] { return a.chamadas == 1; }));
    EXPECT_EQ(a.sensores->appAberto({kOutro}), kOutro);
    // The new process is still there in later rounds, but only the change is reported, so the
    // count stays at 1.
    rodarLaco(40);
    EXPECT_EQ(a.chamadas, 1);

    a.t.apagar("proc/20");
    EXPECT_TRUE(esperarAte([&] { return a.chamadas == 2; }));

    // Paused, the watch reports nothing.
    a.sensores->vigiarApps(false);
    a.t.apagar("proc/40");
    rodarLaco(50);
    EXPECT_EQ(a.chamadas, 2);
}
