// SPDX-License-Identifier: GPL-3.0-or-later
// A pointer for a headless wlroots compositor, which has no pointer device of its own: one
// virtual pointer (zwlr_virtual_pointer_v1) on the compositor's seat, driven by lines on the
// standard input, each answered with "ok" once the compositor has it:
//     click X Y [BUTTON]   move there, press and release (1 left, 2 middle, 3 right)
//     move X Y             move there
// X and Y are pixels of a layout W by H (the arguments). Prints "pronto" once the pointer exists.
#include <wayland-client.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace {

wl_seat* assento = nullptr;
zwlr_virtual_pointer_manager_v1* gerente = nullptr;

void global(void*, wl_registry* registro, uint32_t nome, const char* interface, uint32_t) {
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !assento)
        assento = static_cast<wl_seat*>(wl_registry_bind(registro, nome, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        gerente = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registro, nome, &zwlr_virtual_pointer_manager_v1_interface, 1));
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const uint32_t largura = static_cast<uint32_t>(std::stoul(argv[1]));
    const uint32_t altura = static_cast<uint32_t>(std::stoul(argv[2]));
    wl_display* tela = wl_display_connect(nullptr);
    if (!tela) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry* registro = wl_display_get_registry(tela);
    wl_registry_add_listener(registro, &ouvinte, nullptr);
    wl_display_roundtrip(tela);
    if (!gerente) {
        std::fprintf(stderr, "the compositor has no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    zwlr_virtual_pointer_v1* ponteiro = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(gerente, assento);
    wl_display_roundtrip(tela);
    std::cout << "pronto" << std::endl;

    uint32_t tempo = 1;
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
        zwlr_virtual_pointer_v1_motion_absolute(ponteiro, tempo++, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                                                largura, altura);
        zwlr_virtual_pointer_v1_frame(ponteiro);
        // The surface under the pointer learns of it before the button, as with a hand on a mouse.
        wl_display_roundtrip(tela);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (verbo == "click") {
            zwlr_virtual_pointer_v1_button(ponteiro, tempo++, botaoDoLinux(botao), WL_POINTER_BUTTON_STATE_PRESSED);
            zwlr_virtual_pointer_v1_frame(ponteiro);
            wl_display_roundtrip(tela);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            zwlr_virtual_pointer_v1_button(ponteiro, tempo++, botaoDoLinux(botao), WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(ponteiro);
        }
        wl_display_roundtrip(tela);
        std::cout << "ok" << std::endl;
    }
    zwlr_virtual_pointer_v1_destroy(ponteiro);
    zwlr_virtual_pointer_manager_v1_destroy(gerente);
    if (assento) wl_seat_destroy(assento);
    wl_registry_destroy(registro);
    wl_display_roundtrip(tela);
    wl_display_disconnect(tela);
    return 0;
}
