// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The panel's fonts. Sizes are device-independent pixels, fractions kept.
namespace lumora::Fontes {

QFont sistema(double tamanho, QFont::Weight peso = QFont::Normal);
QFont monoespacada(double tamanho, QFont::Weight peso = QFont::Normal);

}  // namespace lumora::Fontes
