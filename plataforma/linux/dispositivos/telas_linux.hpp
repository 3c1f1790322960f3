// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plataforma/linux/dispositivos/eventos_de_dispositivo.hpp"
#include "plataforma/telas.hpp"

namespace plataforma {

// The DRM connectors under <sys>/class/drm ("card0-eDP-1", "card1-HDMI-A-1").
//
// A connector whose "status" is "connected" and whose "enabled" is "enabled" is an online
// display; eDP, LVDS and DSI connectors are built-in panels. Each connector name gets an
// identifier the first time it is seen, kept for the life of this object. Listing returns the
// errno of the failure when the DRM folder cannot be read.
class TelasLinux : public Telas {
public:
    // `eventos` defaults to the "drm" events of the process's device monitor. A hotplug event does not say
    // which connector changed: every report is a reason to list, and every listing reads them all.
    // The event comes once the connector's status is known, but the desktop turns a new display on
    // only afterwards, without an event: so each event is reported again `olhadas` later.
    explicit TelasLinux(std::filesystem::path sys = "/sys", std::unique_ptr<EventosDeDispositivo> eventos = nullptr,
                        std::vector<std::chrono::milliseconds> olhadas = olhadasDepoisDoEvento());

    // One second and five after the event: the time a desktop takes to light a display it knows.
    static std::vector<std::chrono::milliseconds> olhadasDepoisDoEvento();

    std::int32_t listarOnline(std::span<std::uint32_t> destino, std::uint32_t& quantidade) const override;
    bool embutida(std::uint32_t id) const override;
    bool aoMudar(std::function<void()> callback) override;

    // The connector type in a connector's folder name ("HDMI-A" in "card1-HDMI-A-1"); empty when
    // the name is not a connector's.
    static std::string tipoDoConector(std::string_view nome);

private:
    std::uint32_t idDe(const std::string& conector) const;

    std::filesystem::path pasta_;
    RepasseDeEventos eventos_;
    mutable std::map<std::string, std::uint32_t, std::less<>> ids_;
    mutable std::vector<std::string> conectores_;  // by identifier - 1
};

}  // namespace plataforma
