// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

#include "plataforma/linux/aplicativos/janela_ativa_x11.hpp"
#include "tests/support/xvfb_de_teste.hpp"

using plataforma::Janela;
using plataforma::JanelaAtivaX11;

namespace {

class Conexao {
public:
    explicit Conexao(const std::string& tela) : c_(xcb_connect(tela.c_str(), nullptr)) {
        raiz_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Conexao() { xcb_disconnect(c_); }

    xcb_connection_t* c() const { return c_; }
    xcb_window_t raiz() const { return raiz_; }
    bool ok() const { return !xcb_connection_has_error(c_); }

    xcb_atom_t atomo(const char* nome) const {
        auto* r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(nome)), nome), nullptr);
        const xcb_atom_t a = r->atom;
        std::free(r);
        return a;
    }

    xcb_window_t janela(std::optional<std::uint32_t> pid) const {
        const xcb_window_t w = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, raiz_, 0, 0, 10, 10, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        if (pid) xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atomo("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &*pid);
        return w;
    }

    void ativa(std::optional<xcb_window_t> w) const {
        if (w)
            xcb_change_property(c_, XCB_PROP_MODE_REPLACE, raiz_, atomo("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &*w);
        else
            xcb_delete_property(c_, raiz_, atomo("_NET_ACTIVE_WINDOW"));
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_;
    xcb_window_t raiz_ = 0;
};

}  // namespace

TEST(JanelaAtivaX11, ReadsTheActiveWindowAndTellsOursApart) {
    XvfbDeTeste x;
    ASSERT_FALSE(x.nome().empty()) << "Xvfb did not start";
    Conexao c(x.nome());
    ASSERT_TRUE(c.ok());
    const xcb_window_t deles = c.janela(4321), nossa = c.janela(999), semPid = c.janela(std::nullopt);
    JanelaAtivaX11 porta(c.c(), c.raiz(), 999);

    EXPECT_EQ(porta.atual(), std::nullopt) << "no window manager has said anything yet";
    const std::vector<std::pair<std::optional<xcb_window_t>, std::optional<Janela>>> casos = {
        {deles, Janela{deles, false}},
        {nossa, Janela{nossa, true}},
        {semPid, Janela{semPid, false}},
        {XCB_WINDOW_NONE, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const auto& [ativa, esperada] : casos) {
        c.ativa(ativa);
        EXPECT_EQ(porta.atual(), esperada) << (ativa ? *ativa : 0);
    }

    EXPECT_TRUE(porta.existe(Janela{deles, false}));
    xcb_destroy_window(c.c(), deles);
    EXPECT_FALSE(porta.existe(Janela{deles, false}));
    // A stale property naming a window that is gone: it is not ours, and it does not exist.
    c.ativa(deles);
    EXPECT_EQ(porta.atual(), (Janela{deles, false}));
}

TEST(JanelaAtivaX11, AsksTheWindowManagerToActivateTheWindow) {
    XvfbDeTeste x;
    ASSERT_FALSE(x.nome().empty()) << "Xvfb did not start";
    // A stand-in window manager: it gets every request sent to the root for redirection.
    Conexao gerente(x.nome());
    const std::uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    auto* erro = xcb_request_check(gerente.c(), xcb_change_window_attributes_checked(gerente.c(), gerente.raiz(),
                                                                                    XCB_CW_EVENT_MASK, &mascara));
    ASSERT_EQ(erro, nullptr);

    Conexao app(x.nome());
    const xcb_window_t alvo = app.janela(4321);
    xcb_flush(app.c());
    JanelaAtivaX11 porta(app.c(), app.raiz(), 999);
    ASSERT_TRUE(porta.ativar(Janela{alvo, false}));

    const xcb_atom_t ativa = gerente.atomo("_NET_ACTIVE_WINDOW");
    std::optional<xcb_client_message_event_t> pedido;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pedido && std::chrono::steady_clock::now() < limite) {
        xcb_generic_event_t* e = xcb_poll_for_event(gerente.c());
        if (!e) {
            pollfd p{xcb_get_file_descriptor(gerente.c()), POLLIN, 0};
            poll(&p, 1, 100);
            continue;
        }
        if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            if (m->type == ativa) pedido = *m;
        }
        std::free(e);
    }
    ASSERT_TRUE(pedido.has_value()) << "no _NET_ACTIVE_WINDOW request reached the window manager";
    EXPECT_EQ(pedido->window, alvo);
    EXPECT_EQ(pedido->format, 32);
    EXPECT_EQ(pedido->data.data32[0], 2u) << "asked as a pager, which focus-stealing rules do not refuse";
}
