// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "plataforma/linux/dispositivos/eventos_de_dispositivo.hpp"

class QTimer;

namespace plataforma {

// A stream that, after each event, reports again at the given delays: for state that changes
// after the event with nothing to say so. A DRM hotplug comes once the connector's status is
// known, but the desktop turns the new display on (its "enabled") only afterwards, and that
// raises no event. Each event starts the later looks over, so a burst ends in one series.
class EventosComNovasOlhadas : public EventosDeDispositivo {
public:
    EventosComNovasOlhadas(std::unique_ptr<EventosDeDispositivo> eventos, std::vector<std::chrono::milliseconds> olhadas);
    ~EventosComNovasOlhadas() override;
    EventosComNovasOlhadas(const EventosComNovasOlhadas&) = delete;
    EventosComNovasOlhadas& operator=(const EventosComNovasOlhadas&) = delete;

    bool iniciar(std::function<void()> aoEvento) override;

private:
    void agendar(std::size_t proxima);

    std::unique_ptr<EventosDeDispositivo> eventos_;
    std::vector<std::chrono::milliseconds> olhadas_;  // from the event, increasing
    std::function<void()> aoEvento_;
    std::unique_ptr<QTimer> relogio_;
    std::size_t proxima_ = 0;
};

}  // namespace plataforma
