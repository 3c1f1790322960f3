#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "plataforma/linux/lugar_do_menu.hpp"
#include "plataforma/linux/paineis_x11.hpp"
#include "plataforma/linux/selo.hpp"

using plataforma::lugarDoMenu;

TEST(LugarDoMenu, AgainstThePanelsEdgeInsideTheFreeAreaNeverOverThePanelOrTheIcon) {
    const QRect tela(0, 0, 1000, 800);
    const QSize menu(300, 400);
    struct Caso {
        const char* nome;
        QPoint ponto;
        QRect livre;
        QRect icone;
        QPoint esperado;
    };
    const Caso casos[] = {
        // A 30-pixel panel at the bottom, clicked 23 pixels below its top: the menu stops at its edge.
        {"bottom panel", {500, 793}, {0, 0, 1000, 770}, {}, {500, 370}},
        {"bottom panel, right end", {990, 793}, {0, 0, 1000, 770}, {}, {700, 370}},
        {"top panel", {500, 10}, {0, 28, 1000, 772}, {}, {500, 28}},
        {"left panel", {12, 300}, {40, 0, 960, 800}, {}, {40, 300}},
        {"right panel", {990, 600}, {0, 0, 960, 800}, {}, {660, 400}},
        // No free area known: the icon's place says where the panel is.
        {"icon at the top", {510, 5}, tela, {500, 0, 24, 24}, {500, 24}},
        {"icon at the bottom", {510, 790}, tela, {500, 776, 24, 24}, {500, 376}},
        {"icon at the top right", {990, 5}, tela, {976, 0, 24, 24}, {700, 24}},
        // Neither: at the point, flipped where it would not fit.
        {"point in the open", {100, 100}, tela, {}, {100, 100}},
        {"point near the bottom", {100, 700}, tela, {}, {100, 300}},
        {"point near the right", {900, 100}, tela, {}, {600, 100}},
        {"point low, menu too tall to flip", {100, 300}, tela, {}, {100, 300}},
    };
    for (const Caso& c : casos) {
        const QPoint lugar = lugarDoMenu(menu, c.ponto, tela, c.livre, c.icone);
        EXPECT_EQ(lugar, c.esperado) << c.nome;
        const QRect aberto(lugar, menu);
        EXPECT_TRUE(c.livre.contains(aberto)) << c.nome;
        if (!c.icone.isEmpty()) {
            EXPECT_FALSE(aberto.intersects(c.icone)) << c.nome;
        }
    }
    // Fitting neither below nor above the point: moved up only as far as it must.
    EXPECT_EQ(lugarDoMenu({300, 600}, {100, 300}, tela, tela), QPoint(100, 200));
    // A menu taller than the free area keeps its top inside it.
    EXPECT_EQ(lugarDoMenu({300, 900}, {500, 793}, tela, {0, 0, 1000, 770}), QPoint(500, 0));
}

TEST(AreaSemPaineis, WhatPanelsReserveAlongTheEdgesIsLeftOut) {
    using R = plataforma::ReservaDePainel;
    const QSize raiz(1920, 1080);
    const QRect tela(0, 0, 1920, 1080);
    struct Caso {
        const char* nome;
        std::vector<R> reservas;
        QRect esperado;
    };
    const Caso casos[] = {
        {"none", {}, tela},
        {"top panel", {R{0, 0, 32, 0, 0, 0, 0, 0, 0, 1919, 0, 0}}, QRect(0, 32, 1920, 1048)},
        {"bottom and left", {R{0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1919}, R{48, 0, 0, 0, 0, 1079, 0, 0, 0, 0, 0, 0}},
         QRect(48, 0, 1872, 1040)},
        {"right", {R{0, 60, 0, 0, 0, 0, 0, 1079, 0, 0, 0, 0}}, QRect(0, 0, 1860, 1080)},
        // A top panel on the other monitor only.
        {"elsewhere", {R{0, 0, 32, 0, 0, 0, 0, 0, 2000, 3000, 0, 0}}, tela},
    };
    for (const Caso& c : casos) EXPECT_EQ(plataforma::areaSemPaineis(tela, raiz, c.reservas), c.esperado) << c.nome;
    // The right-hand monitor of two, with a bottom panel across both.
    const R embaixo{0, 0, 0, 30, 0, 0, 0, 0, 0, 0, 0, 3839};
    EXPECT_EQ(plataforma::areaSemPaineis(QRect(1920, 0, 1920, 1080), QSize(3840, 1080), {embaixo}),
              QRect(1920, 0, 1920, 1050));
}
