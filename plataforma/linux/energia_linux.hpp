#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QString>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

#include "plataforma/energia.hpp"

class QDBusMessage;

namespace plataforma {

// Power assertions on a Linux desktop, over D-Bus.
//
// First choice is the desktop portal's org.freedesktop.portal.Inhibit on the session bus: the
// display type inhibits idle and suspend (8 + 4), the system type suspend alone (4). The request
// handle the portal returns is the assertion, and Request.Close on it ends it. The portal answers
// as soon as the request exists and tells a backend's verdict only later, through the request's
// Response signal (which older portals never send), so an answered handle counts as created.
//
// With no portal on the session bus, the display type takes org.freedesktop.ScreenSaver.Inhibit
// (the session's own idle handling: dimming, blanking, locking) plus a logind "idle" block lock on
// the system bus; the system type takes the logind lock alone. "idle" is what logind's IdleAction
// and the power managers that follow logind consult before an idle suspend; "sleep" would also
// stop the suspends the user asks for, which neither type prevents, and polkit often refuses it to
// ordinary users. Both locks or none: when one is refused, the other is released.
//
// Every call waits at most `espera`. Each inhibition also ends with our bus connection, so a
// crash never leaves the machine held awake; the destructor releases whatever is still held.
class EnergiaLinux final : public Energia {
public:
    EnergiaLinux(QDBusConnection sessao, QDBusConnection sistema,
                 std::chrono::milliseconds espera = std::chrono::seconds(1));
    ~EnergiaLinux() override;
    EnergiaLinux(const EnergiaLinux&) = delete;
    EnergiaLinux& operator=(const EnergiaLinux&) = delete;

    std::int32_t criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                std::uint32_t& id) override;
    void liberarAsseracao(std::uint32_t id) override;

private:
    // What one assertion holds: a portal request, or the ScreenSaver cookie and the logind lock.
    struct Inibicao {
        std::optional<QDBusObjectPath> pedido;
        std::optional<std::uint32_t> biscoito;
        QDBusUnixFileDescriptor trava;  // logind's lock lasts while this descriptor is open
    };

    // None when there is no portal to ask.
    std::optional<std::int32_t> pedirAoPortal(std::uint32_t bandeiras, const QString& motivo, Inibicao& nova);
    std::int32_t pedirSemPortal(bool tela, const QString& motivo, Inibicao& nova);
    void soltar(Inibicao& inibicao);
    QDBusMessage chamar(QDBusConnection& barramento, const QDBusMessage& chamada) const;

    QDBusConnection sessao_;
    QDBusConnection sistema_;
    int espera_;
    std::map<std::uint32_t, Inibicao> presas_;
    std::uint32_t proximoId_ = 1;
};

}  // namespace plataforma
