// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/ouvintes_por_subsistema.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using plataforma::OuvintesPorSubsistema;

// Exercises a registry of callbacks keyed by subsystem name, and the rounds that deliver a batch
// of names to them. In the delivery tests the callbacks append labels to a vector outside the
// registry, so one comparison shows who ran, how often and in what order. The tests go from
// matching names, through changes to the registry while a round is running, to the list of
// subsystems that still have a listener.
TEST(OuvintesPorSubsistema, EachListenerIsCalledOncePerRoundForItsOwnSubsystemOnly) {
    OuvintesPorSubsistema ouvintes;
    std::vector<std::string> chamados;
    ouvintes.inscrever("power_supply", [&] { chamados.push_back("energia 1"); });
    ouvintes.inscrever("drm", [&] { chamados.push_back("telas"); });
    ouvintes.inscrever("power_supply", [&] { chamados.push_back("energia 2"); });
    ouvintes.inscrever("usb", [&] { chamados.push_back("usb"); });

    struct Caso {
        const char* nome;
        std::vector<std::string> vistos;
        std::vector<std::string> chamados;
    };
    // 301 names in all, with drm at index 150: a listener must still run once, and in the order of
    // subscription, so telas lands between the two power_supply ones.
    std::vector<std::string> rajada(300, "power_supply");
    rajada.insert(rajada.begin() + 150, "drm");
    const std::vector<Caso> casos{
        {"a burst of two subsystems", rajada, {"energia 1", "telas", "energia 2"}},
        {"one event", {"drm"}, {"telas"}},
        {"a subsystem nobody listens to", {"net", "mem"}, {}},
        {"a name that only starts like one", {"power", "power_supply_x", "DRM"}, {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : casos) {
        chamados.clear();
        ouvintes.entregar(c.vistos);
        EXPECT_EQ(chamados, c.chamados) << c.nome;
    }
    // Sorted by name and without repeats: power_supply was subscribed first, and twice.
    EXPECT_EQ(ouvintes.subsistemas(), (std::vector<std::string>{"drm", "power_supply", "usb"}));
}

// The listeners are the adapters' callbacks: one may end its own stream, or another's, while a
// round runs (the app quitting on a low battery), and may start one.
TEST(OuvintesPorSubsistema, ARoundSurvivesListenersThatCancelAndSubscribe) {
    OuvintesPorSubsistema ouvintes;
    std::vector<std::string> chamados;
    // The first listener is subscribed before this id is known; capturing the variable by
    // reference lets it read the value assigned later.
    OuvintesPorSubsistema::Id depois = 0;
    OuvintesPorSubsistema::Id propria = 0;
    ouvintes.inscrever("drm", [&] {
        chamados.push_back("cancela o seguinte");
        ouvintes.cancelar(depois);
    });
    depois = ouvintes.inscrever("drm", [&] { chamados.push_back("cancelado"); });
    // Cancelling itself ends the function it runs in; what it captured must still be there after.
    propria = ouvintes.inscrever("drm", [&, texto = std::string(64, 'x')] {
        ouvintes.cancelar(propria);
        chamados.push_back("cancela a si " + std::to_string(texto.size()));
    });
    ouvintes.inscrever("drm", [&] {
        chamados.push_back("inscreve");
        ouvintes.inscrever("drm", [&] { chamados.push_back("novo"); });
    });

    ouvintes.entregar({"drm"});
    // cancelado was still ahead in the round when its id was cancelled, so it is skipped; novo
    // joined during the round and has to wait for the next.
    EXPECT_EQ(chamados, (std::vector<std::string>{"cancela o seguinte", "cancela a si 64", "inscreve"}));

    chamados.clear();
    ouvintes.entregar({"drm"});
    // This round subscribes a second novo, which again does not run yet, so the label appears
    // once.
    EXPECT_EQ(chamados, (std::vector<std::string>{"cancela o seguinte", "inscreve", "novo"}));

    ouvintes.cancelar(depois);  // twice, and an id never given: nothing
    ouvintes.cancelar(9999);
    EXPECT_EQ(ouvintes.subsistemas(), std::vector<std::string>{"drm"});
}

TEST(OuvintesPorSubsistema, ASubsystemLeavesTheListWithItsLastListener) {
    OuvintesPorSubsistema ouvintes;
    const auto a = ouvintes.inscrever("power_supply", [] {});
    const auto b = ouvintes.inscrever("power_supply", [] {});
    const auto c = ouvintes.inscrever("drm", [] {});
    ouvintes.cancelar(a);
    // One of two listeners is gone, and the other keeps power_supply listed.
    EXPECT_EQ(ouvintes.subsistemas(), (std::vector<std::string>{"drm", "power_supply"}));
    ouvintes.cancelar(b);
    EXPECT_EQ(ouvintes.subsistemas(), std::vector<std::string>{"drm"});
    ouvintes.cancelar(c);
    EXPECT_TRUE(ouvintes.subsistemas().empty());
}
