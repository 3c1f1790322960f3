// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

namespace lumora {

// Frames are laid out with the origin at the bottom-left of their view, y growing upwards;
// Qt's origin is the top-left. This is the one place that converts.
inline QRect quadro(int x, int y, int largura, int altura, int alturaDaVista) {
    return QRect(x, alturaDaVista - y - altura, largura, altura);
}

}  // namespace lumora
