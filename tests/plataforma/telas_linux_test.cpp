// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>

#include "plataforma/linux/dispositivos/telas_linux.hpp"
#include "tests/support/eventos_de_teste.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/sysfs_de_teste.hpp"

using plataforma::TelasLinux;

namespace {

// Checks the listing of displays against a made-up sysfs tree, with events fired by hand instead
// of by the kernel. Each test writes connector folders, asks for the online identifiers through
// listar, and may ask of each whether its panel is built in. The later tests fire events and count
// the calls made to aoMudar's callback, both at once and after the delays given to the
// constructor. Those delayed calls need the event loop to run, so a test that never runs it sees
// the immediate ones only.
struct Lista {
    std::int32_t codigo;
    std::vector<std::uint32_t> ids;
};

// The buffer has 32 places, so capacidade may not exceed that. The count starts at 99, a value
// that is no valid answer: listarOnline has to set it even when it fails, as the range returned is
// cut by it.
Lista listar(const TelasLinux& t, std::size_t capacidade = 16) {
    std::array<std::uint32_t, 32> ids{};
    std::uint32_t n = 99;
    const auto codigo = t.listarOnline(std::span(ids.data(), capacidade), n);
    return {codigo, {ids.begin(), ids.begin() + n}};
}

// Without a trigger of its own a test gets a fresh one that nobody fires. Pass one to send events
// to the adapter.
TelasLinux telas(const ArvoreTemporaria& sys, std::shared_ptr<DisparadorDeEventos> d = nullptr) {
    return TelasLinux(sys.raiz(), std::make_unique<EventosDeTeste>(d ? d : std::make_shared<DisparadorDeEventos>()));
}

}  // namespace

TEST(TelasLinux, ConnectorTypesFromFolderNames) {
    // The type is what lies between "cardN-" and the final "-N", so it may itself contain a dash:
    // "card0-HDMI-A-1" gives "HDMI-A". A name without digits after "card", or without a number at
    // the end, gives an empty type.
    const std::vector<std::pair<const char*, const char*>> casos{
        {"card0-eDP-1", "eDP"},   {"card1-HDMI-A-1", "HDMI-A"}, {"card12-DP-10", "DP"},
        {"card0-DVI-D-2", "DVI-D"}, {"card0-LVDS-1", "LVDS"},   {"card0-DSI-1", "DSI"},
        {"card0", ""},            {"renderD128", ""},           {"version", ""},
        {"card-eDP-1", ""},       {"card0-eDP", ""},            {"card0-eDP-", ""},
        {"cardX-DP-1", ""},
    };
    for (const auto& [nome, tipo] : casos) EXPECT_EQ(TelasLinux::tipoDoConector(nome), tipo) << nome;
}

TEST(TelasLinux, OnlineAreConnectedAndEnabledConnectorsWithBuiltInPanels) {
    ArvoreTemporaria sys;
    escreverConector(sys, "card0-eDP-1", "connected");
    escreverConector(sys, "card0-DP-1", "connected");
    escreverConector(sys, "card0-DP-2", "disconnected", "disabled");
    escreverConector(sys, "card0-HDMI-A-1", "connected", "disabled");  // off, as when the lid closes
    escreverConector(sys, "card0-Writeback-1", "unknown", "disabled");
    escreverConector(sys, "card1-LVDS-1", "connected");
    escreverConector(sys, "card1-DSI-1", "connected");
    escreverConector(sys, "card1-VGA-1", "connected");
    sys.escrever("class/drm/card0-DP-3/status", "connected\n");  // no enabled file
    sys.pasta("class/drm/card0");
    sys.escrever("class/drm/version", "drm 1.1.0 20060810\n");

    const auto t = telas(sys);
    const auto lista = listar(t);
    ASSERT_EQ(lista.codigo, 0);
    // Five of the nine connectors count. DP-2 is disconnected, HDMI-A-1 is connected but disabled,
    // Writeback-1 has an unknown status, and DP-3 has no enabled file to read.
    ASSERT_EQ(lista.ids.size(), 5u);
    std::vector<bool> embutidas;
    for (const auto id : lista.ids) {
        EXPECT_NE(id, 0u);
        embutidas.push_back(t.embutida(id));
    }
    // Sorted by connector name: card0-DP-1, card0-eDP-1, card1-DSI-1, card1-LVDS-1, card1-VGA-1.
    EXPECT_EQ(embutidas, (std::vector<bool>{false, true, true, true, false}));
    // Zero is given to no display, and an identifier that was never handed out is answered with
    // false rather than an error.
    EXPECT_FALSE(t.embutida(0));
    EXPECT_FALSE(t.embutida(4242));
}

TEST(TelasLinux, IdentifiersStayWithTheirConnector) {
    ArvoreTemporaria sys;
    escreverConector(sys, "card0-eDP-1", "connected");
    escreverConector(sys, "card0-HDMI-A-1", "connected");
    const auto t = telas(sys);
    // Upper case sorts before lower case, so antes[0] is HDMI-A-1 and antes[1] is eDP-1.
    const auto antes = listar(t).ids;
    ASSERT_EQ(antes.size(), 2u);
    EXPECT_NE(antes[0], antes[1]);

    escreverConector(sys, "card0-HDMI-A-1", "disconnected", "disabled");
    EXPECT_EQ(listar(t).ids, std::vector<std::uint32_t>{antes[1]});
    escreverConector(sys, "card0-DP-1", "connected");
    escreverConector(sys, "card0-HDMI-A-1", "connected");
    const auto depois = listar(t).ids;  // DP-1, HDMI-A-1, eDP-1
    ASSERT_EQ(depois.size(), 3u);
    // HDMI-A-1 was gone for one listing and now sits in another position, yet it has its first
    // identifier back.
    EXPECT_EQ(depois[1], antes[0]);
    EXPECT_EQ(depois[2], antes[1]);
    EXPECT_TRUE(t.embutida(antes[1]));
    EXPECT_FALSE(t.embutida(depois[0]));
}

TEST(TelasLinux, AtMostTheRoomGivenAndAnErrorWithoutTheFolder) {
    ArvoreTemporaria sys;
    for (int i = 1; i <= 20; ++i) escreverConector(sys, "card0-DP-" + std::to_string(i), "connected");
    const auto t = telas(sys);
    // Twenty are connected; the listing stops at the room given, without an error.
    EXPECT_EQ(listar(t).ids.size(), 16u);
    EXPECT_EQ(listar(t, 3).ids.size(), 3u);

    ArvoreTemporaria vazio;
    const auto sem = listar(telas(vazio));
    EXPECT_NE(sem.codigo, 0);
    EXPECT_TRUE(sem.ids.empty());

    // A plain file in the folder's place is an error as well, just like a missing one.
    vazio.escrever("class/drm", "");
    EXPECT_NE(listar(telas(vazio)).codigo, 0);
}

TEST(TelasLinux, EveryDrmEventIsOneCall) {
    ArvoreTemporaria sys;
    auto d = std::make_shared<DisparadorDeEventos>();
    auto t = telas(sys, d);
    int n = 0;
    EXPECT_TRUE(t.aoMudar([&] { ++n; }));
    d->disparar();
    d->disparar();
    d->disparar();
    // No event loop has run, so these calls were made inside disparar itself, one for each event.
    EXPECT_EQ(n, 3);

    auto semEventos = std::make_shared<DisparadorDeEventos>();
    semEventos->disponivel = false;
    auto t2 = telas(sys, semEventos);
    // When events cannot be watched, the caller is told so by the return value.
    EXPECT_FALSE(t2.aoMudar([&] { ++n; }));
}

// The desktop lights a display it was told about only after the hotplug, and says nothing when
// it has: the later looks are what shows it.
TEST(TelasLinux, LooksAgainAfterAnEventForTheDisplayTheDesktopTurnsOn) {
    using std::chrono::milliseconds;
    ArvoreTemporaria sys;
    escreverConector(sys, "card0-eDP-1", "connected");
    escreverConector(sys, "card0-HDMI-A-1", "disconnected", "disabled");
    auto d = std::make_shared<DisparadorDeEventos>();
    // The two delays are the later looks after an event, kept short so that the test is quick.
    TelasLinux t(sys.raiz(), std::make_unique<EventosDeTeste>(d), {milliseconds(20), milliseconds(60)});
    std::vector<std::size_t> vistas;
    ASSERT_TRUE(t.aoMudar([&] { vistas.push_back(listar(t).ids.size()); }));

    escreverConector(sys, "card0-HDMI-A-1", "connected", "disabled");  // plugged in: the kernel knows
    d->disparar();
    ASSERT_EQ(vistas, std::vector<std::size_t>{1});
    escreverConector(sys, "card0-HDMI-A-1", "connected", "enabled");  // and then the desktop lights it
    // One look at the event and one after each of the two delays make three.
    ASSERT_TRUE(esperarAte([&] { return vistas.size() == 3; }));
    EXPECT_EQ(vistas.back(), 2u);

    // A burst starts the looks over: one series after its last event, not one per event.
    vistas.clear();
    d->disparar();
    d->disparar();
    d->disparar();
    EXPECT_EQ(vistas.size(), 3u);
    // Three immediate looks and one series of two make five; a series for each event would have
    // made nine.
    ASSERT_TRUE(esperarAte([&] { return vistas.size() == 5; }));
    // Runs past the longest delay, 60 ms, so that a leftover look would have time to show.
    rodarLaco(120);
    EXPECT_EQ(vistas.size(), 5u);
}

TEST(TelasLinux, NoLaterLookOutlivesTheAdapter) {
    using std::chrono::milliseconds;
    ArvoreTemporaria sys;
    auto d = std::make_shared<DisparadorDeEventos>();
    int n = 0;
    {
        TelasLinux t(sys.raiz(), std::make_unique<EventosDeTeste>(d), {milliseconds(10)});
        ASSERT_TRUE(t.aoMudar([&] { ++n; }));
        d->disparar();
    }
    // Runs well past the 10 ms delay, after the adapter is gone. The single call counted is the
    // immediate one.
    rodarLaco(60);
    EXPECT_EQ(n, 1);
}
