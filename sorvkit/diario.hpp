// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plataforma/diario.hpp"

namespace sorvkit {

// Used when the main bundle has no identifier.
inline constexpr std::string_view subsistemaReserva = "com.sorvane.sorvkit";

// SorvKit's logger: the main bundle's identifier (read once, at first use) as its subsystem,
// category "sorvkit". Safe to use from any thread.
const plataforma::Diario& diario();

// The logger SorvKit uses for a bundle with that identifier.
plataforma::Diario diarioPara(const std::optional<std::string>& identificador);

}  // namespace sorvkit
