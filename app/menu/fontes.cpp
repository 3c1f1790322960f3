// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu/fontes.hpp"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace lumora::Fontes {

namespace {

QFont comTamanho(QFont f, double tamanho, QFont::Weight peso) {
    // Whole sizes go in as pixels directly. A size of 12.5 on a 96 dpi screen becomes 12.5 * 72 /
    // 96 = 9.375 points, which renders at 12.5 pixels again.
    if (std::floor(tamanho) == tamanho) {
        f.setPixelSize(static_cast<int>(tamanho));
    } else {
        // Pixel sizes are whole; a point size at the screen's resolution keeps the fraction.
        const QScreen* tela = QGuiApplication::primaryScreen();
        // Without a primary screen 96 dpi is assumed, so the division has a value.
        const double dpi = tela != nullptr ? tela->logicalDotsPerInchY() : 96.0;
        f.setPointSizeF(tamanho * 72.0 / dpi);
    }
    f.setWeight(peso);
    return f;
}

}  // namespace

QFont sistema(double tamanho, QFont::Weight peso) {
    return comTamanho(QFontDatabase::systemFont(QFontDatabase::GeneralFont), tamanho, peso);
}

QFont monoespacada(double tamanho, QFont::Weight peso) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Steers Qt to another monospaced family if the system's one cannot be matched.
    f.setStyleHint(QFont::Monospace);
    return comTamanho(f, tamanho, peso);
}

}  // namespace lumora::Fontes
