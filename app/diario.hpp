// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/diario.hpp"

namespace lumora {

// The application's logger: a fixed subsystem, whatever bundle it runs from.
const plataforma::Diario& diario();

}  // namespace lumora
