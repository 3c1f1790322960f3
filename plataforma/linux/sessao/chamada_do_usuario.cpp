// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/chamada_do_usuario.hpp"

#include <unistd.h>

#include <QDBusConnectionInterface>

namespace plataforma {

// Compares the caller's user, as the bus reports it, with this process's effective uid; a mismatch
// is answered here, so the caller need only return.
bool chamadaDoUsuario(const QDBusConnection& conexao, const QDBusMessage& chamada) {
    if (chamada.type() != QDBusMessage::MethodCallMessage) return true;
    QDBusConnection barramento(conexao);
    const auto uid = barramento.interface()->serviceUid(chamada.service());
    if (uid.isValid() && uid.value() == static_cast<uint>(::geteuid())) return true;
    // Stops Qt from sending its own reply after the error below.
    chamada.setDelayedReply(true);
    barramento.send(chamada.createErrorReply(QDBusError::AccessDenied,
                                             QStringLiteral("only this user may call the application")));
    return false;
}

}  // namespace plataforma
