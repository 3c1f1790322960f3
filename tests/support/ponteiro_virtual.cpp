// SPDX-License-Identifier: GPL-3.0-or-later
// A pointer for a headless compositor, which has no pointer device of its own, through the means
// the compositor offers: a virtual pointer (zwlr_virtual_pointer_v1) on a wlroots compositor's
// seat, or KWin's fake input (org_kde_kwin_fake_input). Driven by lines on the standard input,
// each answered with "ok" once the compositor has it:
//     click X Y [BUTTON]   move there, press and release (1 left, 2 middle, 3 right)
//     move X Y             move there
// X and Y are pixels of a layout W by H (the arguments). Prints "pronto" once the pointer exists.
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#ifdef NEMBRA_ENTRADA_FALSA_DO_KWIN
#include "fake-input-client-protocol.h"
#endif

namespace {

wl_seat* assento = nullptr;
zwlr_virtual_pointer_manager_v1* gerente = nullptr;
#ifdef NEMBRA_ENTRADA_FALSA_DO_KWIN
org_kde_kwin_fake_input* entradaFalsa = nullptr;
#endif

void global(void*, wl_registry* registro, uint32_t nome, const char* interface, uint32_t versao) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !assento)
        assento = static_cast<wl_seat*>(wl_registry_bind(registro, nome, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        gerente = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registro, nome, &zwlr_virtual_pointer_manager_v1_interface, 1));
#ifdef NEMBRA_ENTRADA_FALSA_DO_KWIN
    // Absolute motion came in version 3.
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && versao >= 3)
        entradaFalsa = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registro, nome, &org_kde_kwin_fake_input_interface, 3));
#endif
    (void)versao;
}

void globalSumiu(void*, wl_registry*, uint32_t) {}

const wl_registry_listener ouvinte = {global, globalSumiu};

uint32_t botaoDoLinux(int botao) {
    switch (botao) {
        case 2: return 0x112;  // BTN_MIDDLE
        case 3: return 0x111;  // BTN_RIGHT
        default: return 0x110;  // BTN_LEFT
    }
}

// One of the two means, behind the same two moves a hand makes.
struct Ponteiro {
    zwlr_virtual_pointer_v1* wlr = nullptr;
    uint32_t largura = 0, altura = 0;
    const std::chrono::steady_clock::time_point inicio = std::chrono::steady_clock::now();

    // Events carry the milliseconds of a real clock: toolkits read them. GTK's menus take a
    // release that comes within half a second of the press that opened them as the end of that
    // press, so events counted one by one never choose a row of waybar's menu.
    uint32_t tempo() const {
        return static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - inicio).count());
    }

    void mover(long x, long y) {
#ifdef NEMBRA_ENTRADA_FALSA_DO_KWIN
        if (entradaFalsa) {
            org_kde_kwin_fake_input_pointer_motion_absolute(entradaFalsa, wl_fixed_from_int(static_cast<int>(x)),
                                                            wl_fixed_from_int(static_cast<int>(y)));
            return;
        }
#endif
        zwlr_virtual_pointer_v1_motion_absolute(wlr, tempo(), static_cast<uint32_t>(x), static_cast<uint32_t>(y), largura,
                                                altura);
        zwlr_virtual_pointer_v1_frame(wlr);
    }
    void botao(int qual, bool apertado) {
        const uint32_t estado = apertado ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
#ifdef NEMBRA_ENTRADA_FALSA_DO_KWIN
        if (entradaFalsa) {
            org_kde_kwin_fake_input_button(entradaFalsa, botaoDoLinux(qual), estado);
            return;
        }
#endif
        zwlr_virtual_pointer_v1_button(wlr, tempo(), botaoDoLinux(qual), estado);
        zwlr_virtual_pointer_v1_frame(wlr);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    Ponteiro ponteiro;
    ponteiro.largura = static_cast<uint32_t>(std::stoul(argv[1]));
    ponteiro.altura = static_cast<uint32_t>(std::stoul(argv[2]));
    wl_display* tela = wl_display_connect(nullptr);
    if (!tela) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry* registro = wl_display_get_registry(tela);
    wl_registry_add_listener(registro, &ouvinte, nullptr);
    wl_display_roundtrip(tela);
    if (gerente) {
        ponteiro.wlr = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(gerente, assento);
#ifdef NEMBRA_ENTRADA_FALSA_DO_KWIN
    } else if (entradaFalsa) {
        // KWin lets the device send events once it has asked.
        org_kde_kwin_fake_input_authenticate(entradaFalsa, "Nembra tests", "a pointer for a headless desktop");
#endif
    } else {
        std::fprintf(stderr, "the compositor offers no virtual pointer (zwlr_virtual_pointer_manager_v1, "
                             "org_kde_kwin_fake_input)\n");
        return 1;
    }
    wl_display_roundtrip(tela);
    std::cout << "pronto" << std::endl;

    std::string linha;
    while (std::getline(std::cin, linha)) {
        std::istringstream campos(linha);
        std::string verbo;
        long x = 0, y = 0;
        int botao = 1;
        campos >> verbo >> x >> y;
        if (!(campos >> botao)) botao = 1;
        if (verbo != "click" && verbo != "move") {
            std::cout << "?" << std::endl;
            continue;
        }
        ponteiro.mover(x, y);
        // The surface under the pointer learns of it before the button, as with a hand on a mouse.
        wl_display_roundtrip(tela);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (verbo == "click") {
            ponteiro.botao(botao, true);
            wl_display_roundtrip(tela);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ponteiro.botao(botao, false);
        }
        wl_display_roundtrip(tela);
        std::cout << "ok" << std::endl;
    }
    if (ponteiro.wlr) zwlr_virtual_pointer_v1_destroy(ponteiro.wlr);
    if (gerente) zwlr_virtual_pointer_manager_v1_destroy(gerente);
#ifdef NEMBRA_ENTRADA_FALSA_DO_KWIN
    if (entradaFalsa) org_kde_kwin_fake_input_destroy(entradaFalsa);
#endif
    if (assento) wl_seat_destroy(assento);
    wl_registry_destroy(registro);
    wl_display_roundtrip(tela);
    wl_display_disconnect(tela);
    return 0;
}
