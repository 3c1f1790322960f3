// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "plataforma/linux/dispositivos/eventos_de_dispositivo.hpp"

class QSocketNotifier;

namespace plataforma {

// The kernel's own device events of one subsystem ("power_supply", "drm"), read straight from
// its uevent netlink group on the main thread: no udevd needed, no library mapped.
//
// Each message is "ACTION@DEVPATH\0KEY=VALUE\0…"; one whose SUBSYSTEM is ours is an event.
// Malformed or truncated messages count for nothing, and so does every message on a netlink
// socket that did not come from the kernel (sender port 0). Every wake-up drains the socket and
// gives at most one report: the listeners re-read sysfs in full, so a burst is one change. A
// queue the kernel overran (events lost) is reported as well.
class EventosDoKernel : public EventosDeDispositivo {
public:
    // Opens a socket and gives its descriptor, which the reader then owns; -1 when it cannot.
    using AbrirSocket = std::function<int()>;

    // `abrir` defaults to `abrirSocketDoKernel`; it is called by `iniciar`, so a stream nobody
    // starts opens nothing. A socket other than netlink (a test's socketpair) has no kernel to
    // tell apart: every well-formed message on it counts.
    explicit EventosDoKernel(std::string subsistema, AbrirSocket abrir = nullptr);
    ~EventosDoKernel() override;
    EventosDoKernel(const EventosDoKernel&) = delete;
    EventosDoKernel& operator=(const EventosDoKernel&) = delete;

    bool iniciar(std::function<void()> aoEvento) override;

    // A non-blocking, close-on-exec NETLINK_KOBJECT_UEVENT socket on the kernel's group, with a
    // receive buffer large enough for a burst; -1 when netlink is not allowed here.
    static int abrirSocketDoKernel();

    // Whether `mensagem` (a whole datagram) is a well-formed kernel event of `subsistema`.
    static bool eventoDe(std::string_view mensagem, std::string_view subsistema);

private:
    void ler();
    void soltar();

    std::string subsistema_;
    AbrirSocket abrir_;
    std::function<void()> aoEvento_;
    int socket_ = -1;
    bool netlink_ = false;
    std::unique_ptr<QSocketNotifier> notificador_;
};

}  // namespace plataforma
