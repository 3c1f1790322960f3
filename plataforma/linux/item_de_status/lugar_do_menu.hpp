// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

namespace plataforma {

// Where a menu of `tamanho` opens for a click at `ponto`, placed the way panels place their own
// menus: inside `areaLivre` (the screen without its panels), against the panel's edge, never
// over the panel or the icon.
//
// - A point on a panel (outside the free area): the menu touches the free area's edge on that
//   side, beside the point.
// - Otherwise, with the panel's own window known (`painel`, a strip along one screen edge):
//   the menu touches the panel's far edge, beside the icon (or the point).
// - Otherwise, with the icon's place known (`icone` not empty): the menu touches the icon's edge
//   that faces away from the screen edge nearest the icon.
// - Otherwise, a point close to a screen edge is on a bar nobody told us of (a Wayland bar seen
//   through XWayland): the bar is taken to reach from that edge as far again beyond the point
//   (the point is about its middle), and the menu opens beyond it.
// - Otherwise it opens at the point, below and to the right, flipped to the other side where
//   it would not fit and fits there.
// It is then kept inside the free area (the top left corner wins when it is larger).
QPoint lugarDoMenu(QSize tamanho, QPoint ponto, QRect tela, QRect areaLivre, QRect icone = {}, QRect painel = {});

// How near a screen edge a click counts as one on a bar along it.
inline constexpr int alcanceDaBarra = 48;

// The same on the screen that holds `ponto` (or the icon), with that screen's free area and, on
// X11, the panel window under the icon or the point. All in Qt's own (device-independent)
// pixels; what X says is in the device's, converted here.
QPoint lugarDoMenuNaTela(QSize tamanho, QPoint ponto, QRect icone = {});

// A screen as Qt sees it: its place in device-independent pixels and how many device pixels
// make one. Its place on the device starts where it starts for Qt; only its extent scales.
struct EscalaDaTela {
    QRect geometria;
    double pixelsPorPonto = 1;
};
// A point in device pixels (where X and the panels place things) in Qt's own pixels, on the
// screen of `telas` whose device extent holds it; unchanged when none does.
QPoint doDispositivo(QPoint ponto, const std::vector<EscalaDaTela>& telas);
QRect doDispositivo(QRect area, const std::vector<EscalaDaTela>& telas);
// And back, on the screen whose extent in Qt's pixels holds it.
QPoint paraODispositivo(QPoint ponto, const std::vector<EscalaDaTela>& telas);
// This application's screens.
std::vector<EscalaDaTela> escalasDasTelas();

}  // namespace plataforma
