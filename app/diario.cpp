// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/diario.hpp"

namespace lumora {

// Builds the logger on the first call and returns that same instance afterwards.
const plataforma::Diario& diario() {
    static const plataforma::Diario d("com.sorvane.nembra", "nembra");
    return d;
}

}  // namespace lumora
