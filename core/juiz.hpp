// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "core/decisao.hpp"
#include "core/estado.hpp"
#include "core/evento.hpp"
#include "core/transicao.hpp"

// The only code that decides whether the machine stays awake and that turns one state into
// the next. Pure: the caller supplies the instant.
namespace lumora::Juiz {

Transicao aplicar(const Evento& evento, Estado estado, double agora);
Decisao decidir(const Estado& estado, double agora);
// The triggers that hold and are not dismissed, in Gatilho order.
std::vector<Gatilho> ativos(const Estado& estado);

}  // namespace lumora::Juiz
