// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace plataforma::xcb {

// A reply of the X server, freed the way xcb asks.
template <typename T>
using Resposta = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Resposta<T> resposta(T* r) {
    return Resposta<T>(r, &std::free);
}

// The atom named `nome`; XCB_ATOM_NONE when the server has none (with `soSeExistir`, one that no
// client made yet) or does not answer.
inline xcb_atom_t atomo(xcb_connection_t* c, const char* nome, bool soSeExistir) {
    auto r = resposta(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, soSeExistir ? 1 : 0, static_cast<std::uint16_t>(std::strlen(nome)), nome), nullptr));
    return r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

}  // namespace plataforma::xcb
