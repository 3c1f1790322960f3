// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "core/defaults.hpp"

// Puts the status item next to the clock on the very first start, and never again.
namespace sorvkit::PosicaoNaBarra {

inline constexpr double pertoDoRelogio = 1.0;

// The key under which the status bar keeps an item's preferred position.
std::string chave(std::string_view autosave);
void preparar(std::string_view item, std::string_view marca, lumora::Defaults& defaults);

}  // namespace sorvkit::PosicaoNaBarra
