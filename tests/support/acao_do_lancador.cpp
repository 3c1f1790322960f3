// SPDX-License-Identifier: GPL-3.0-or-later
// acao_do_lancador ENTRY ACTION: starts a desktop entry's action with GLib's own launcher
// (g_desktop_app_info_launch_action), which most desktops use. GLib's runtime library is
// loaded by name, so no development headers are needed.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using NovoDoArquivo = void* (*)(const char*);
using LancarAcao = void (*)(void*, const char*, void*);
using Soltar = void (*)(void*);
using Iterar = int (*)(void*, int);
using Barramento = void* (*)(int, void*, void**);
using Esvaziar = int (*)(void*, void*, void**);
constexpr int barramentoDaSessao = 2;  // G_BUS_TYPE_SESSION

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: acao_do_lancador ENTRY ACTION\n");
        return 2;
    }
    void* gio = dlopen("libgio-2.0.so.0", RTLD_NOW);
    void* glib = dlopen("libglib-2.0.so.0", RTLD_NOW);
    if (gio == nullptr || glib == nullptr) {
        std::fprintf(stderr, "no GLib: %s\n", dlerror());
        return 1;
    }
    auto novo = reinterpret_cast<NovoDoArquivo>(dlsym(gio, "g_desktop_app_info_new_from_filename"));
    auto lancar = reinterpret_cast<LancarAcao>(dlsym(gio, "g_desktop_app_info_launch_action"));
    auto soltar = reinterpret_cast<Soltar>(dlsym(gio, "g_object_unref"));
    auto iterar = reinterpret_cast<Iterar>(dlsym(glib, "g_main_context_iteration"));
    auto barramento = reinterpret_cast<Barramento>(dlsym(gio, "g_bus_get_sync"));
    auto esvaziar = reinterpret_cast<Esvaziar>(dlsym(gio, "g_dbus_connection_flush_sync"));
    if (novo == nullptr || lancar == nullptr || soltar == nullptr || iterar == nullptr || barramento == nullptr ||
        esvaziar == nullptr)
        return 1;
    void* entrada = novo(argv[1]);
    if (entrada == nullptr) {
        std::fprintf(stderr, "%s is not a desktop entry GLib reads\n", argv[1]);
        return 1;
    }
    lancar(entrada, argv[2], nullptr);
    // The launcher's call leaves from GLib's shared session connection, on its own thread: wait
    // until it is written, then let GLib's loop run a moment.
    void* sessao = barramento(barramentoDaSessao, nullptr, nullptr);
    if (sessao == nullptr || esvaziar(sessao, nullptr, nullptr) == 0) {
        std::fprintf(stderr, "the session bus could not be flushed\n");
        return 1;
    }
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < fim) {
        while (iterar(nullptr, 0) != 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    soltar(sessao);
    soltar(entrada);
    return 0;
}
