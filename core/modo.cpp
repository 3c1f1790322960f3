// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/modo.hpp"

namespace lumora {

std::optional<Modo> Modo::deRawValue(std::string_view texto) {
    if (texto == "telaAcesa") return Modo::telaAcesa;
    if (texto == "macLigado") return Modo::macLigado;
    return std::nullopt;
}

std::string_view Modo::rawValue() const {
    // Whatever is not telaAcesa reads as "macLigado", so a further mode needs its own branch here
    // and in deRawValue.
    return caso_ == telaAcesa ? "telaAcesa" : "macLigado";
}

}  // namespace lumora
