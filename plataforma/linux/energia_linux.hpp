// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>

#include "plataforma/energia.hpp"

class QDBusMessage;

namespace plataforma {

// Power assertions on a Linux desktop, over D-Bus, without ever waiting on the bus: every call
// is asynchronous and its answer comes back through the event loop.
//
// Each type has its routes, tried in order until one holds:
//   display: the desktop portal's org.freedesktop.portal.Inhibit for idle and suspend (8 + 4);
//            the portal for idle alone (8) plus a logind "idle" block lock on the system bus
//            (xdg-desktop-portal-gtk, the backend of most desktops, takes idle only, and holds
//            it through the session's ScreenSaver: the route needs one on the bus);
//            org.freedesktop.ScreenSaver.Inhibit plus the logind lock;
//   system:  the portal for suspend (4); the logind lock alone.
// A route holds only when each of its parts does; a part refused releases the route's other
// parts and the next route is tried; when none is left the assertion is refused.
//
// The portal hands out its request handle before its backend decides, and tells the verdict
// later through the request's Response signal: 0 holds, anything else is a refusal of that
// route. Older portals never send it, so a request that the portal has not refused within
// `esperaDoPortal` counts as held; a refusal that comes after that is reported as the loss of
// the assertion.
//
// "idle" is what logind's IdleAction and the power managers that follow logind consult before an
// idle suspend; "sleep" would also stop the suspends the user asks for, which neither type
// prevents, and polkit often refuses it to ordinary users.
//
// Each call is bounded by `espera`. Each inhibition also ends with our bus connection, so a
// crash never leaves the machine held awake; the destructor releases whatever is still held.
class EnergiaLinux final : public Energia {
public:
    EnergiaLinux(QDBusConnection sessao, QDBusConnection sistema,
                 std::chrono::milliseconds espera = std::chrono::seconds(1),
                 std::chrono::milliseconds esperaDoPortal = std::chrono::seconds(2));
    ~EnergiaLinux() override;
    EnergiaLinux(const EnergiaLinux&) = delete;
    EnergiaLinux& operator=(const EnergiaLinux&) = delete;

    std::uint32_t criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                 AoResponder aoResponder) override;
    void liberarAsseracao(std::uint32_t id) override;

private:
    struct Assercao;
    using Ponteiro = std::shared_ptr<Assercao>;

    void pedirParte(const Ponteiro& a);
    void pedirAoPortal(const Ponteiro& a, std::uint32_t bandeiras);
    void perguntarPeloProtetor(const Ponteiro& a);
    void pedirAoProtetor(const Ponteiro& a);
    void pedirAoLogind(const Ponteiro& a);
    void vereditoDoPortal(const Ponteiro& a, std::uint64_t vez, std::uint32_t codigo, const QString& remetente);
    void parteSegura(const Ponteiro& a);
    void parteRecusada(const Ponteiro& a, std::int32_t codigo, const QString& porque);
    void soltarPartes(Assercao& a);
    void responder(const Ponteiro& a, const Veredito& veredito);
    void enviar(QDBusConnection& barramento, const QDBusMessage& mensagem);

    QDBusConnection sessao_;
    QDBusConnection sistema_;
    int espera_;
    int esperaDoPortal_;
    std::map<std::uint32_t, Ponteiro> assercoes_;
    std::uint32_t proximoId_ = 1;
    // Parent of the calls in flight and their timers: they go with the adapter, unanswered.
    std::unique_ptr<QObject> contexto_ = std::make_unique<QObject>();
};

}  // namespace plataforma
