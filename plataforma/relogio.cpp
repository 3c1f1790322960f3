// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/relogio.hpp"

#include <chrono>

namespace plataforma {

// Gives fractional seconds from the wall clock, which can jump when the system time is adjusted.
double RelogioDoSistema::agora() const {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace plataforma
