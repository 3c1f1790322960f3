// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

namespace plataforma {

// What a panel keeps for itself along the X screen's edges: _NET_WM_STRUT_PARTIAL's twelve
// values (left, right, top, bottom, then left_start_y, left_end_y, right_start_y, right_end_y,
// top_start_x, top_end_x, bottom_start_x, bottom_end_x), in root coordinates.
using ReservaDePainel = std::array<std::uint32_t, 12>;

// `tela` without what the panels keep; `raiz` is the size of the whole X screen. Window managers
// publish this as the work area; without one, this is how panels are kept clear of.
QRect areaSemPaineis(QRect tela, QSize raiz, const std::vector<ReservaDePainel>& reservas);

// The reservations of the root's mapped children (_NET_WM_STRUT_PARTIAL, else _NET_WM_STRUT
// along the whole edge). The connection is borrowed.
std::vector<ReservaDePainel> reservasX11(xcb_connection_t* conexao, xcb_window_t raiz);

// The panel at `ponto` (root coordinates): the topmost mapped child of the root that holds the
// point, when it is a strip along an edge of `tela` (at least twice as long as it is thick, and
// touching that edge). None when the window there is anything else, or none is. The
// connection is borrowed.
QRect painelX11(xcb_connection_t* conexao, xcb_window_t raiz, QPoint ponto, QRect tela);

// Whether `janela` is such a strip of `tela`.
bool ehFaixaDaTela(QRect janela, QRect tela);

}  // namespace plataforma
