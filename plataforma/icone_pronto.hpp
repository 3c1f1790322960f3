// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

#include "plataforma/desenho_pronto.hpp"

namespace plataforma {

// An icon of one of the program's drawings: at each size asked of it, centred and keeping the
// page's proportion, the build's image of that height (or the next taller one, scaled), in the
// device's own pixels; in every mode and state. `desenho` is the program's and outlives the icon.
QIcon iconePronto(const DesenhoPronto& desenho);

}  // namespace plataforma
