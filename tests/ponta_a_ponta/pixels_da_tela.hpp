// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <map>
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

// The colour most of `area` has.
inline QRgb corDoFundo(const QImage& tela, const QRect& area) {
    std::map<QRgb, int> vezes;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ++vezes[tela.pixel(x, y)];
    return std::max_element(vezes.begin(), vezes.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

// The box of the rightmost thing drawn in `area` of a bar, against the bar's own colour: on a bar
// whose last module is the tray, its last icon, whatever the modules left of it draw meanwhile.
// Columns with nothing drawn, up to `vao` of them, still belong to it.
inline QRect ultimoNaBarra(const QImage& tela, const QRect& area, QRgb fundo, int vao = 2) {
    // A row that is one colour from end to end is the bar's border, not a drawing.
    std::vector<bool> borda(static_cast<std::size_t>(area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        bool igual = true;
        for (int x = area.left(); x <= area.right() && igual; ++x) igual = tela.pixel(x, y) == tela.pixel(area.left(), y);
        borda[static_cast<std::size_t>(y - area.top())] = igual && tela.pixel(area.left(), y) != fundo;
    }
    auto tinta = [&](int x, int y) {
        return !borda[static_cast<std::size_t>(y - area.top())] && std::abs(luz(tela.pixel(x, y)) - luz(fundo)) > 0.1;
    };
    auto coluna = [&](int x) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (tinta(x, y)) return true;
        return false;
    };
    int x = area.right();
    while (x >= area.left() && !coluna(x)) --x;
    if (x < area.left()) return {};
    QRect caixa;
    for (int vazias = 0; x >= area.left() && vazias <= vao; --x) {
        if (!coluna(x)) {
            ++vazias;
            continue;
        }
        vazias = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (tinta(x, y)) caixa |= QRect(x, y, 1, 1);
    }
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
