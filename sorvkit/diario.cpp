// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/diario.hpp"

#include "plataforma/pacote.hpp"

namespace sorvkit {

plataforma::Diario diarioPara(const std::optional<std::string>& identificador) {
    return plataforma::Diario(identificador.value_or(std::string(subsistemaReserva)), "sorvkit");
}

const plataforma::Diario& diario() {
    // A function-local static: its first initialisation is safe against concurrent first use.
    static const plataforma::Diario d = diarioPara(plataforma::Pacote::principal().identificador());
    return d;
}

}  // namespace sorvkit
