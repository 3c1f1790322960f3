// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu/cores.hpp"

namespace lumora::Cores {

namespace {

QColor comOpacidade(QColor c, double opacidade) {
    // Multiplies the alpha already there instead of replacing it, so a translucent label colour
    // stays in proportion: alpha 0.5 at an opacity of 0.10 ends near 0.05.
    c.setAlphaF(static_cast<float>(c.alphaF() * opacidade));
    return c;
}

}  // namespace

QColor destaque(const QPalette& p) { return p.color(QPalette::Highlight); }
QColor rotulo(const QPalette& p) { return p.color(QPalette::WindowText); }
// Derived from the label colour, so it changes with the palette.
QColor secundario(const QPalette& p) { return comOpacidade(rotulo(p), 0.55); }
QColor terciario(const QPalette& p) { return comOpacidade(rotulo(p), 0.26); }
QColor quaternario(const QPalette& p) { return comOpacidade(rotulo(p), 0.10); }
QColor vermelho() { return QColor(0xFF, 0x3B, 0x30); }

}  // namespace lumora::Cores
