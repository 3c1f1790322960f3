// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "plataforma/linux/energia/segurador.hpp"

namespace plataforma::energia {

// The session's screen saver, org.freedesktop.ScreenSaver (xscreensaver, KDE's locker, and
// others).
namespace ProtetorDeTela {
extern const QString servico;

// ScreenSaver.Inhibit under our application id (xscreensaver refuses an empty one). The
// interface publishes no inhibitions, so its answer is all there is to check; the hold is lost
// when the screen saver leaves the bus.
std::unique_ptr<Segurador> segurador(Contexto contexto);
}  // namespace ProtetorDeTela

}  // namespace plataforma::energia
