// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "core/aviso.hpp"
#include "core/estado.hpp"

namespace lumora {

// The result of applying one event.
struct Transicao {
    Estado estado;
    std::vector<Aviso> avisos;  // in the order they are to be shown

    bool operator==(const Transicao&) const = default;
};

}  // namespace lumora
