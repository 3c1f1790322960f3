// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>

// Our icons as users see them, laid out on one sheet each, for comparing a drawing with the one
// kept in tests/app/fixtures (made before a change to how the icons are drawn).
namespace folhas {

// Both eyes, as the panel gets them (pintarParaOPainel: tinted, with the contour, with and
// without a remaining time) and as plain images (tinted, untinted), at every size a host asks
// for and one below, on dark, light and coloured tints.
QImage dosOlhos();

// The application's icon at the sizes the windows, the menu and the welcome window draw it, on
// screens of every scale, and disabled as the style greys it.
QImage doIconeDoApp();

}  // namespace folhas
