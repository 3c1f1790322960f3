// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controller/intervalo_do_relogio.hpp"

#include <algorithm>
#include <cmath>

namespace lumora {

// Picks the next tick's delay: 150 s left waits 30, exactly 120 waits the 0.05 floor.
double intervaloDoRelogio(double restante) {
    if (restante <= 60) return std::clamp(restante, 0.05, 1.0);
    return std::max(std::fmod(restante, 60.0), 0.05);
}

}  // namespace lumora
