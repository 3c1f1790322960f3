// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

#include "plataforma/desenho_vetorial.hpp"

namespace plataforma {

// An icon that draws `desenho` afresh at every size asked of it, centred and keeping the page's
// proportion, in every mode and state.
QIcon iconeVetorial(DesenhoVetorial desenho);

}  // namespace plataforma
