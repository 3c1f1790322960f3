// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>

namespace plataforma {

// The one check every method the application exports on a bus makes first: only programs of this
// user may call it. A call from another user, or from a connection whose user the bus cannot
// tell, is answered with AccessDenied and does nothing. A call made in this process (no message)
// passes.
bool chamadaDoUsuario(const QDBusConnection& conexao, const QDBusMessage& chamada);

}  // namespace plataforma
