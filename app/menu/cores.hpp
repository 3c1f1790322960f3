// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPalette>

// The colours of the menu panel, taken from the current palette so they follow the theme.
namespace lumora::Cores {

QColor destaque(const QPalette& p);     // the accent: the palette's highlight
QColor rotulo(const QPalette& p);       // label text at full strength
QColor secundario(const QPalette& p);   // 55 %
QColor terciario(const QPalette& p);    // 26 %
QColor quaternario(const QPalette& p);  // 10 %
QColor vermelho();                      // the system red, #FF3B30

}  // namespace lumora::Cores
