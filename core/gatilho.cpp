// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/gatilho.hpp"

namespace lumora {

std::optional<Gatilho> Gatilho::deRawValue(std::string_view texto) {
    // Searching allCases through rawValue keeps both directions in step; a trigger left out of
    // that list could not be read back.
    for (Gatilho g : allCases()) {
        if (g.rawValue() == texto) return g;
    }
    return std::nullopt;
}

std::string_view Gatilho::rawValue() const {
    switch (caso_) {
        case tomada: return "tomada";
        case monitor: return "monitor";
        case app: return "app";
        case comando: return "comando";
    }
    // Reached only when caso_ matches no case above.
    return {};
}

}  // namespace lumora
