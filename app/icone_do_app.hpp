// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>

#include "plataforma/desenho_pronto.hpp"

// The application's own icon (resources/icons/com.sorvane.nembra.svg, the launcher's), drawn by
// the build at the sizes the windows, the menu and the welcome window show it.
namespace lumora::IconeDoApp {

const plataforma::DesenhoPronto& desenho();

// The icon of every window and of the menu's header.
QIcon icone();

}  // namespace lumora::IconeDoApp
