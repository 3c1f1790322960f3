// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/posicao_na_barra.hpp"

namespace sorvkit::PosicaoNaBarra {

// Stores the starting position under the item's key only while the flag `marca` is unset, then
// sets it, so later calls leave the stored position alone.
std::string chave(std::string_view autosave) {
    return "NSStatusItem Preferred Position " + std::string(autosave);
}

void preparar(std::string_view item, std::string_view marca, lumora::Defaults& defaults) {
    if (defaults.booleano(marca)) return;
    defaults.gravar(chave(item), lumora::Valor(pertoDoRelogio));
    defaults.gravarBooleano(marca, true);
}

}  // namespace sorvkit::PosicaoNaBarra
