// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/paineis_x11.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "plataforma/linux/comum/xcb.hpp"

namespace plataforma {

namespace {

using xcb::resposta;

xcb_atom_t atomo(xcb_connection_t* c, const char* nome) { return xcb::atomo(c, nome, true); }

// Both ends are inclusive, so ranges that share a single pixel cross.
bool cruzam(int a0, int a1, int b0, int b1) { return a0 <= b1 && b0 <= a1; }

}  // namespace

// Starts from the screen's own edges and moves each inward to the deepest reservation that
// applies. A reservation is measured from the edge of the whole X screen, not of `tela`, so it
// counts only when it reaches into `tela` and its span along the edge crosses it. With `tela`
// spanning columns 1920 to 3839, a left value of 40 is ignored, while 1960 moves the left edge to
// 1960.
QRect areaSemPaineis(QRect tela, QSize raiz, const std::vector<ReservaDePainel>& reservas) {
    int esquerda = tela.left(), direita = tela.right(), topo = tela.top(), base = tela.bottom();
    const int w = raiz.width(), h = raiz.height();
    for (const ReservaDePainel& r : reservas) {
        const int re = static_cast<int>(r[0]), rd = static_cast<int>(r[1]);
        const int rt = static_cast<int>(r[2]), rb = static_cast<int>(r[3]);
        if (re > 0 && re > tela.left() && cruzam(int(r[4]), int(r[5]), tela.top(), tela.bottom()))
            esquerda = std::max(esquerda, re);
        // The first reserved column is `w - rd`, so the last free one is one less: with `w` 3840
        // and `rd` 40, 3799.
        if (rd > 0 && w - rd <= tela.right() && cruzam(int(r[6]), int(r[7]), tela.top(), tela.bottom()))
            direita = std::min(direita, w - rd - 1);
        if (rt > 0 && rt > tela.top() && cruzam(int(r[8]), int(r[9]), tela.left(), tela.right()))
            topo = std::max(topo, rt);
        if (rb > 0 && h - rb <= tela.bottom() && cruzam(int(r[10]), int(r[11]), tela.left(), tela.right()))
            base = std::min(base, h - rb - 1);
    }
    const QRect livre(QPoint(esquerda, topo), QPoint(direita, base));
    // Reservations that leave no area give the whole screen back, so the caller gets a usable
    // rectangle.
    return livre.isValid() ? livre : tela;
}

std::vector<ReservaDePainel> reservasX11(xcb_connection_t* conexao, xcb_window_t raiz) {
    std::vector<ReservaDePainel> reservas;
    if (!conexao) return reservas;
    const xcb_atom_t parcial = atomo(conexao, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t inteira = atomo(conexao, "_NET_WM_STRUT");
    auto arvore = resposta(xcb_query_tree_reply(conexao, xcb_query_tree(conexao, raiz), nullptr));
    if (!arvore) return reservas;
    // Points into the reply, so `arvore` must outlive the loop.
    const xcb_window_t* filhos = xcb_query_tree_children(arvore.get());
    const int n = xcb_query_tree_children_length(arvore.get());
    for (int i = 0; i < n; ++i) {
        auto atributos = resposta(
            xcb_get_window_attributes_reply(conexao, xcb_get_window_attributes(conexao, filhos[i]), nullptr));
        // A window destroyed since the tree was read gives no reply and is skipped like an
        // unmapped one.
        if (!atributos || atributos->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        // The partial form goes first and the `break` below ends the search, so a window
        // publishing both is counted once.
        for (xcb_atom_t nome : {parcial, inteira}) {
            if (nome == XCB_ATOM_NONE) continue;
            auto p = resposta(xcb_get_property_reply(
                conexao, xcb_get_property(conexao, 0, filhos[i], nome, XCB_ATOM_CARDINAL, 0, 12), nullptr));
            // An absent property comes back with format 0.
            if (!p || p->format != 32) continue;
            const int valores = xcb_get_property_value_length(p.get()) / 4;
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p.get()));
            ReservaDePainel r{};
            if (nome == parcial && valores >= 12) {
                std::copy(v, v + 12, r.begin());
            } else if (nome == inteira && valores >= 4) {
                std::copy(v, v + 4, r.begin());
                // Starts stay 0 and ends become 2147483647, the largest value that survives the
                // cast to int in `areaSemPaineis`.
                for (int k = 4; k < 12; k += 2) r[k + 1] = UINT32_MAX / 2;  // the whole edge
            } else {
                continue;
            }
            reservas.push_back(r);
            break;
        }
    }
    return reservas;
}

bool ehFaixaDaTela(QRect janela, QRect tela) {
    if (janela.isEmpty()) return false;
    // Docks sit flush with the edge; a pixel or two of margin is still flush.
    constexpr int folga = 2;
    // A 1920x30 window at y 1050 of a 1080-high screen ends at row 1079, past the limit of 1077,
    // and passes. A squarish window fails both shape tests wherever it lies.
    if (janela.width() >= 2 * janela.height())
        return janela.top() <= tela.top() + folga || janela.bottom() >= tela.bottom() - folga;
    if (janela.height() >= 2 * janela.width())
        return janela.left() <= tela.left() + folga || janela.right() >= tela.right() - folga;
    return false;
}

QRect painelX11(xcb_connection_t* conexao, xcb_window_t raiz, QPoint ponto, QRect tela) {
    if (!conexao) return {};
    auto arvore = resposta(xcb_query_tree_reply(conexao, xcb_query_tree(conexao, raiz), nullptr));
    if (!arvore) return {};
    const xcb_window_t* filhos = xcb_query_tree_children(arvore.get());
    const int n = xcb_query_tree_children_length(arvore.get());
    // All asked at once, answered in one round trip.
    std::vector<xcb_get_window_attributes_cookie_t> atributos(n);
    std::vector<xcb_get_geometry_cookie_t> geometrias(n);
    for (int i = 0; i < n; ++i) {
        atributos[i] = xcb_get_window_attributes(conexao, filhos[i]);
        geometrias[i] = xcb_get_geometry(conexao, filhos[i]);
    }
    QRect achado;
    bool decidido = false;
    // The last child is the top of the stack.
    for (int i = n - 1; i >= 0; --i) {
        auto a = resposta(xcb_get_window_attributes_reply(conexao, atributos[i], nullptr));
        auto g = resposta(xcb_get_geometry_reply(conexao, geometrias[i], nullptr));
        // Once decided, the loop still runs to collect the remaining replies, which would
        // otherwise stay queued in the connection. Input-only windows draw nothing, so they don't
        // hide a panel beneath them.
        if (decidido || !a || !g || a->map_state != XCB_MAP_STATE_VIEWABLE || a->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        // X reports the size without the border, but the position of its outer corner.
        const QRect janela(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        if (!janela.contains(ponto)) continue;
        // Set before the shape test: an ordinary window covering a panel ends the search with an
        // empty result.
        decidido = true;
        if (ehFaixaDaTela(janela, tela)) achado = janela;
    }
    return achado;
}

}  // namespace plataforma
