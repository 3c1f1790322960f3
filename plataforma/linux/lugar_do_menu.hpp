// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace plataforma {

// Where a menu of `tamanho` opens for a click at `ponto`, placed the way panels place their own
// menus: inside `areaLivre` (the screen without its panels), against the panel's edge, never
// over the panel or the icon.
//
// - A point on a panel (outside the free area): the menu touches the free area's edge on that
//   side, beside the point.
// - Otherwise, with the icon's place known (`icone` not empty): the menu touches the icon's edge
//   that faces away from the screen edge nearest the icon.
// - Otherwise it opens at the point, below and to the right, flipped to the other side where
//   it would not fit and fits there.
// It is then kept inside the free area (the top left corner wins when it is larger).
QPoint lugarDoMenu(QSize tamanho, QPoint ponto, QRect tela, QRect areaLivre, QRect icone = {});

// The same on the screen that holds `ponto` (or the icon), with that screen's free area.
QPoint lugarDoMenuNaTela(QSize tamanho, QPoint ponto, QRect icone = {});

}  // namespace plataforma
