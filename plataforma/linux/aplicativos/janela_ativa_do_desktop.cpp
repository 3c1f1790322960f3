// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "plataforma/janela_ativa.hpp"
#include "plataforma/linux/aplicativos/janela_ativa_x11.hpp"

namespace plataforma {

namespace {

// Keeps one active-window object for the whole process in a function-local static. janelaAtiva
// fills it on first use, from Qt's X11 connection or else with SemJanelaAtiva, and
// trocarJanelaAtiva replaces it.
std::shared_ptr<JanelaAtiva>& instalada() {
    static std::shared_ptr<JanelaAtiva> p;
    return p;
}

std::shared_ptr<JanelaAtiva> doDesktop() {
    if (auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
        if (auto* conexao = app->connection()) {
            const xcb_setup_t* s = xcb_get_setup(conexao);
            const auto tela = xcb_setup_roots_iterator(s);
            if (tela.rem > 0) return std::make_shared<JanelaAtivaX11>(conexao, tela.data->root, ::getpid());
        }
    }
    return std::make_shared<SemJanelaAtiva>();
}

}  // namespace

std::shared_ptr<JanelaAtiva> janelaAtiva() {
    auto& p = instalada();
    // The choice sticks, so the first call belongs after QGuiApplication exists. Storing null
    // through trocarJanelaAtiva makes the next call choose again.
    if (!p) p = doDesktop();
    return p;
}

void trocarJanelaAtiva(std::shared_ptr<JanelaAtiva> outra) { instalada() = std::move(outra); }

}  // namespace plataforma
