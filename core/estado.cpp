// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/estado.hpp"

namespace lumora {

bool Estado::escolheu(std::optional<double> segundos) const {
    // Compares the chosen length, not the time left: a 3600-second session still matches after
    // half an hour.
    if (const auto* ate = sessao.comoAte()) return segundos.has_value() && *segundos == ate->duracao;
    if (sessao.eSemPrazo()) return !segundos.has_value();
    return false;
}

}  // namespace lumora
