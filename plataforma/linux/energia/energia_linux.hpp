// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "plataforma/energia.hpp"

namespace plataforma {

// Power assertions on a Linux desktop, through the desktop's own services, each hold counted
// only once the desktop's own state shows it. Nothing here waits on the bus: every call is
// asynchronous and its answer comes back through the event loop.
//
// What the two types mean everywhere: the display type stops suspend and the idle actions
// (dimming, blanking, locking); the system type stops suspend alone, and the screen may blank.
// The routes, in order, among those whose service is on the bus when the assertion is asked for:
//   Plasma:  PowerDevil's PolicyAgent, policies 4+1 (plus the session's ScreenSaver, which keeps
//            the screen locker away) or 1;
//   GNOME:   gnome-session, flags 8+4 or 4;
//   elsewhere: logind block locks "idle:sleep" (plus the session's ScreenSaver, for screen savers
//            that do not ask logind) or "sleep";
//   in a sandbox only: the desktop portal, flags 12 or 4. Outside one the portal is a lossy
//            go-between: it passes on an empty application id, which gnome-session and
//            xscreensaver refuse after its backend has already answered 0.
// A route holds once each of its parts does; a part refused releases the route's other parts
// and the next route is tried; when none is left the assertion is refused. A hold the desktop
// lets go of later (its service leaves the bus, its state stops showing it, logind closes the
// lock) is asked for again from the first route, once in the assertion's life: if nothing holds
// then, or it is lost a second time, it is reported as refused. A desktop that keeps dropping
// what it granted is not asked forever.
//
// Every hold ends with our bus connection, so a crash never leaves the machine held awake; the
// destructor releases whatever is still held.
class EnergiaLinux final : public Energia {
public:
    struct Opcoes {
        // For one call.
        std::chrono::milliseconds espera{1000};
        // For the desktop's state to show a hold its service answered for: PowerDevil enforces
        // an inhibition about five seconds after it answers.
        std::chrono::milliseconds esperaDaConferencia{10000};
        // For the portal's verdict, from older portals that never tell one.
        std::chrono::milliseconds esperaDoPortal{2000};
        // Whether we run in a sandbox, where the portal is the only way out.
        bool naCaixaDeAreia = false;
        // Our desktop-file id, under which the desktop lists what holds it.
        QString idDoApp = QStringLiteral("com.sorvane.nembra");
    };

    EnergiaLinux(QDBusConnection sessao, QDBusConnection sistema, Opcoes opcoes);
    EnergiaLinux(QDBusConnection sessao, QDBusConnection sistema) : EnergiaLinux(sessao, sistema, Opcoes{}) {}
    ~EnergiaLinux() override;
    EnergiaLinux(const EnergiaLinux&) = delete;
    EnergiaLinux& operator=(const EnergiaLinux&) = delete;

    std::uint32_t criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                 AoResponder aoResponder) override;
    void liberarAsseracao(std::uint32_t id) override;

private:
    struct Parte;
    struct Rota;
    struct Assercao;
    using Ponteiro = std::shared_ptr<Assercao>;

    std::vector<Rota> rotas(const Ponteiro& a, const QStringList& nomes, bool logind) const;

    void olhar(const Ponteiro& a);
    void tentar(const Ponteiro& a);
    void pedirParte(const Ponteiro& a);
    void parteSegura(const Ponteiro& a);
    void parteRecusada(const Ponteiro& a, std::int32_t codigo, const QString& porque);
    void rotaPerdida(const Ponteiro& a, const QString& porque);
    void soltarPartes(Assercao& a);
    void responder(const Ponteiro& a, const Veredito& veredito);

    QDBusConnection sessao_;
    QDBusConnection sistema_;
    Opcoes opcoes_;
    std::map<std::uint32_t, Ponteiro> assercoes_;
    std::uint32_t proximoId_ = 1;
    // Parent of the holders and of the calls in flight: they go with the adapter.
    std::unique_ptr<QObject> contexto_ = std::make_unique<QObject>();
};

}  // namespace plataforma
