// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "plataforma/linux/energia/segurador.hpp"

namespace plataforma::energia {

// GNOME's session manager, gnome-session, on the session bus.
namespace GnomeSession {
extern const QString servico;
// Its inhibit flags.
constexpr uint suspender = 4;
constexpr uint ocioso = 8;  // no dimming, blanking or lock

// SessionManager.Inhibit of `bandeiras` under our application id: it refuses an empty one,
// which is what the portal passes on for a program outside a sandbox. The hold counts once
// IsInhibited is true for each flag asked for.
std::unique_ptr<Segurador> segurador(Contexto contexto, uint bandeiras);
}  // namespace GnomeSession

}  // namespace plataforma::energia
