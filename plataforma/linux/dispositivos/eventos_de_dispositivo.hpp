// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace plataforma {

// A stream of device events of one kind of device (one subsystem).
class EventosDeDispositivo {
public:
    virtual ~EventosDeDispositivo() = default;

    // Starts delivering: `aoEvento` runs on the main thread after events, until the object dies;
    // events that arrive together may give one call. False when no events can be had; then it
    // never runs.
    virtual bool iniciar(std::function<void()> aoEvento) = 0;
};

// Hands every event of a stream to each callback subscribed so far. The stream starts with the
// first subscription, so nothing is opened for an adapter nobody watches.
class RepasseDeEventos {
public:
    explicit RepasseDeEventos(std::unique_ptr<EventosDeDispositivo> eventos) : eventos_(std::move(eventos)) {}
    RepasseDeEventos(const RepasseDeEventos&) = delete;
    RepasseDeEventos& operator=(const RepasseDeEventos&) = delete;

    // False, keeping nothing, when the stream gives no events.
    bool inscrever(std::function<void()> callback);

private:
    std::unique_ptr<EventosDeDispositivo> eventos_;
    bool iniciado_ = false;
    bool temEventos_ = false;
    std::vector<std::function<void()>> callbacks_;
};

}  // namespace plataforma
