// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/janela_ativa_x11.hpp"

#include <cstdlib>
#include <cstring>

#include "plataforma/linux/comum/xcb.hpp"

namespace plataforma {

using xcb::resposta;

// Reads, checks and restores the focused window over XCB. The constructor looks up both atoms
// once, atual follows the root's property to a window and then to that window's process id, and
// ativar sends the window's id back to the root as a request. The connection must outlive this
// object, since it is only borrowed.
JanelaAtivaX11::JanelaAtivaX11(xcb_connection_t* conexao, xcb_window_t raiz, long processo)
    : conexao_(conexao), raiz_(raiz), processo_(processo) {
    ativa_ = atomo("_NET_ACTIVE_WINDOW");
    pid_ = atomo("_NET_WM_PID");
}

xcb_atom_t JanelaAtivaX11::atomo(const char* nome) const { return xcb::atomo(conexao_, nome, false); }

std::optional<std::uint32_t> JanelaAtivaX11::propriedade(xcb_window_t janela, xcb_atom_t nome,
                                                         xcb_atom_t tipo) const {
    if (nome == XCB_ATOM_NONE) return std::nullopt;
    // Offset 0 and length 1 count 32-bit units, so at most one value is fetched.
    const auto pedido = xcb_get_property(conexao_, 0, janela, nome, tipo, 0, 1);
    xcb_generic_error_t* erro = nullptr;
    auto r = resposta(xcb_get_property_reply(conexao_, pedido, &erro));
    std::free(erro);
    // A missing property comes back as a valid reply of type None, so the type has to be compared
    // too. The length is in bytes: 4 is one 32-bit value.
    if (!r || r->type != tipo || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return std::nullopt;
    std::uint32_t valor = 0;
    std::memcpy(&valor, xcb_get_property_value(r.get()), sizeof valor);
    return valor;
}

std::optional<Janela> JanelaAtivaX11::atual() const {
    const auto id = propriedade(raiz_, ativa_, XCB_ATOM_WINDOW);
    if (!id || *id == XCB_WINDOW_NONE) return std::nullopt;
    const auto pid = propriedade(*id, pid_, XCB_ATOM_CARDINAL);
    // A window that states no process id counts as not ours.
    return Janela{*id, pid && static_cast<long>(*pid) == processo_};
}

bool JanelaAtivaX11::existe(const Janela& janela) const {
    const auto pedido = xcb_get_window_attributes(conexao_, static_cast<xcb_window_t>(janela.id));
    xcb_generic_error_t* erro = nullptr;
    // The server answers with an error once the window is gone, which leaves the reply null.
    auto r = resposta(xcb_get_window_attributes_reply(conexao_, pedido, &erro));
    std::free(erro);
    return r != nullptr;
}

bool JanelaAtivaX11::ativar(const Janela& janela) {
    if (ativa_ == XCB_ATOM_NONE) return false;
    xcb_client_message_event_t pedido{};
    pedido.response_type = XCB_CLIENT_MESSAGE;
    pedido.format = 32;
    pedido.window = static_cast<xcb_window_t>(janela.id);
    pedido.type = ativa_;
    // Source 2 ("pager"): we hand back a focus the user gave away only to see our window, so
    // the window manager's focus-stealing rules for ordinary applications must not refuse it.
    pedido.data.data32[0] = 2;
    pedido.data.data32[1] = XCB_CURRENT_TIME;
    pedido.data.data32[2] = XCB_WINDOW_NONE;
    const auto envio = xcb_send_event_checked(
        conexao_, 0, raiz_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&pedido));
    // Waits for the server's verdict on the send. True means that the event was accepted, not that
    // the window manager has moved the focus.
    xcb_generic_error_t* erro = xcb_request_check(conexao_, envio);
    const bool foi = erro == nullptr;
    std::free(erro);
    return foi;
}

}  // namespace plataforma
