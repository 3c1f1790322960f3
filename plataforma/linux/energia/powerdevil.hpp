// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "plataforma/linux/energia/segurador.hpp"

namespace plataforma::energia {

// Plasma's power manager, PowerDevil, on the session bus.
namespace PowerDevil {
extern const QString servico;
// Its policies: no suspend (InterruptSession), no dimming, blanking or screen lock
// (ChangeScreenSettings).
constexpr uint interromperSessao = 1;
constexpr uint mudarTela = 4;

// PolicyAgent.AddInhibition of `politicas`, under our application id. PowerDevil enforces an
// inhibition a few seconds after it answers: the hold counts once ListInhibitions lists ours and
// HasInhibition is true for each policy asked for.
std::unique_ptr<Segurador> segurador(Contexto contexto, uint politicas);
}  // namespace PowerDevil

}  // namespace plataforma::energia
