// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/linux/dispositivos/eventos_de_dispositivo.hpp"
#include "plataforma/linux/dispositivos/ouvintes_por_subsistema.hpp"

class QSocketNotifier;
struct sd_device;
struct sd_device_monitor;
struct sd_event;

namespace plataforma {

// udev's device events, through libsystemd's `sd_device_monitor` on udev's netlink group, for the
// subsystems someone listens to and no others.
//
// The kernel filters the datagrams by subsystem before they reach the socket (the filter follows
// the subsystems with a listener), so an event of any other subsystem never wakes the process.
// The monitor runs on a private `sd_event` loop whose descriptor the main thread's Qt loop
// watches; every wake-up drains what waits and gives each listener of a subsystem that had
// events one call. When the kernel dropped events because the queue was full, nobody knows of
// which subsystem they were: every listener is called.
//
// udev's events come after its rules have run (a battery's attributes are in place by then); with
// no udevd on the machine there are none. Main thread only.
class MonitorDeDispositivos : public std::enable_shared_from_this<MonitorDeDispositivos> {
public:
    // Asked for so a burst (a dock with a dozen devices) waits in the queue; without the
    // privilege to force it, at most the system's rmem_max.
    static constexpr std::size_t bufferPadrao = 4 * 1024 * 1024;

    // The process's one monitor, shared by every adapter that takes the default: the same object
    // while anyone holds it.
    static std::shared_ptr<MonitorDeDispositivos> doProcesso();
    // A monitor of its own; it opens nothing until a stream of it starts.
    static std::shared_ptr<MonitorDeDispositivos> criar(std::size_t bufferDeRecepcao = bufferPadrao);

    ~MonitorDeDispositivos();
    MonitorDeDispositivos(const MonitorDeDispositivos&) = delete;
    MonitorDeDispositivos& operator=(const MonitorDeDispositivos&) = delete;

    // The events of one subsystem, by the kernel's name ("power_supply", "drm"). Starting the
    // stream subscribes it, its end unsubscribes it; it keeps the monitor alive.
    std::unique_ptr<EventosDeDispositivo> eventosDe(std::string subsistema);

    // What the streams use: subscribes (opening the monitor or widening its filter), nothing when
    // the monitor cannot be had; `cancelar` narrows the filter, and closes the monitor after the
    // last listener.
    std::optional<OuvintesPorSubsistema::Id> inscrever(std::string subsistema, std::function<void()> aoEvento);
    void cancelar(OuvintesPorSubsistema::Id id);

    // The descriptor the main loop watches, readable when a datagram that passed the kernel's
    // filter waits; and the netlink socket itself. -1 while no listener is subscribed.
    int descritor() const;
    int socketDeEventos() const;

private:
    explicit MonitorDeDispositivos(std::size_t bufferDeRecepcao);

    bool filtrar();
    bool abrir(const std::vector<std::string>& subsistemas);
    bool deixarPassar(const std::vector<std::string>& subsistemas);
    void fechar();
    void ler();
    std::optional<std::uint32_t> perdidos() const;
    static int aoDispositivo(sd_device_monitor* monitor, sd_device* dispositivo, void* eu);

    std::size_t buffer_;
    OuvintesPorSubsistema ouvintes_;
    sd_event* laco_ = nullptr;
    sd_device_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notificador_;
    std::vector<std::string> vistos_;  // subsystems of the events of this wake-up
    std::uint32_t perdidosAntes_ = 0;  // the kernel's count of dropped datagrams, last looked at
};

}  // namespace plataforma
