// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/localizacao.hpp"
#include "plataforma/item_de_status.hpp"

// The status item's eye: open while the machine is held awake.
namespace lumora::Olho {

// `textos` is the main bundle's string table.
plataforma::ImagemDeStatus imagem(bool aberto, const Localizacao& textos);

}  // namespace lumora::Olho
