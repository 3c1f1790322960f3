// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/conjunto_de_gatilhos.hpp"
#include "core/sessao.hpp"

namespace lumora {

// The one state record of the core.
struct Estado {
    Sessao sessao;
    ConjuntoDeGatilhos valendo;      // enabled by the user and holding, as last reported
    ConjuntoDeGatilhos dispensados;  // dismissed while they hold; always within `valendo`
    // On a battery at or below the user's level: nothing holds, nothing starts.
    bool bateriaBaixa = false;

    // Whether this choice (seconds, or none for "until turned off") is the running session.
    bool escolheu(std::optional<double> segundos) const;

    bool operator==(const Estado&) const = default;
};

}  // namespace lumora
