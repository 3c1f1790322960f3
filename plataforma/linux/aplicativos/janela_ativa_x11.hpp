// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include "plataforma/janela_ativa.hpp"

namespace plataforma {

// The active window of an EWMH window manager: read from the root's _NET_ACTIVE_WINDOW,
// handed back with a _NET_ACTIVE_WINDOW request. The connection is borrowed, not owned.
class JanelaAtivaX11 : public JanelaAtiva {
public:
    // `processo` is this process's id: windows whose _NET_WM_PID names it are ours.
    JanelaAtivaX11(xcb_connection_t* conexao, xcb_window_t raiz, long processo);

    std::optional<Janela> atual() const override;
    bool existe(const Janela& janela) const override;
    bool ativar(const Janela& janela) override;

private:
    xcb_atom_t atomo(const char* nome) const;
    std::optional<std::uint32_t> propriedade(xcb_window_t janela, xcb_atom_t nome, xcb_atom_t tipo) const;

    xcb_connection_t* conexao_;
    xcb_window_t raiz_;
    long processo_;
    xcb_atom_t ativa_ = XCB_ATOM_NONE;
    xcb_atom_t pid_ = XCB_ATOM_NONE;
};

}  // namespace plataforma
