#pragma once

#include <QImage>
#include <QRect>
#include <cmath>
#include <utility>
#include <vector>

// What the end-to-end tests read off pictures of a real desktop.
namespace pixels {

inline double luz(QRgb p) { return (0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)) / 255.0; }

// The box around what differs between two pictures inside `area`; empty when nothing does.
inline QRect diferenca(const QImage& a, const QImage& b, const QRect& area) {
    QRect caixa;
    if (a.size() != b.size()) return caixa;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) caixa |= QRect(x, y, 1, 1);
    return caixa;
}

// Pixels of `area` whose lightness differs clearly between two pictures.
inline int diferentes(const QImage& a, const QImage& b, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(luz(a.pixel(x, y)) - luz(b.pixel(x, y))) > 0.15) ++n;
    return n;
}

// Pixels of `area` a person tells apart from the bar's colour.
inline int visiveis(const QImage& tela, const QRect& area, QRgb fundo) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(luz(tela.pixel(x, y)) - luz(fundo)) >= 0.3) ++n;
    return n;
}

// Along row `y` of `menu`, the runs that differ from the menu's paper (its left edge there):
// the duration chips of our menu's panel.
inline std::vector<std::pair<int, int>> chips(const QImage& tela, const QRect& menu, int y) {
    std::vector<std::pair<int, int>> achados;
    const QRgb papel = tela.pixel(menu.left() + 4, y);
    for (int x = menu.left() + 4; x < menu.right() - 4; ++x) {
        const bool chip = std::abs(luz(tela.pixel(x, y)) - luz(papel)) > 0.04;
        if (chip && (achados.empty() || achados.back().second != x - 1))
            achados.push_back({x, x});
        else if (chip)
            achados.back().second = x;
    }
    return achados;
}

// Where the panel's chips row runs: 50 points of header, then the middle of the 32-point row.
inline constexpr int alturaDosChips = 65;

}  // namespace pixels
