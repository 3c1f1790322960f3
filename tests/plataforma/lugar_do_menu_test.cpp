// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "plataforma/linux/item_de_status/lugar_do_menu.hpp"
#include "plataforma/linux/item_de_status/paineis_x11.hpp"
#include "plataforma/linux/item_de_status/selo.hpp"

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

// What is known of the panel: its own window (an XEmbed tray, Plasma's panel on X11), or nothing
// at all (a Wayland bar seen through XWayland), only the point the bar sends.
TEST(LugarDoMenu, BeyondThePanelsWindowOrABarTakenFromThePointNeverOverEither) {
    const QRect tela(0, 0, 1000, 800);
    const QSize menu(300, 400);
    struct Caso {
        const char* nome;
        QPoint ponto;
        QRect icone;
        QRect painel;
        QPoint esperado;
        QRect barra;  // what must stay uncovered
    };
    const Caso casos[] = {
        // trayer: a 24-pixel tray whose 22-pixel icon ends one row above the tray's edge.
        {"tray at the top", {110, 12}, {100, 1, 22, 22}, {0, 0, 160, 24}, {100, 24}, {0, 0, 160, 24}},
        {"tray at the bottom", {510, 788}, {500, 777, 22, 22}, {0, 776, 1000, 24}, {500, 376}, {0, 776, 1000, 24}},
        {"tray at the left", {14, 310}, {4, 300, 22, 22}, {0, 0, 30, 800}, {30, 300}, {0, 0, 30, 800}},
        {"tray at the right", {985, 310}, {975, 300, 22, 22}, {970, 0, 30, 800}, {670, 300}, {970, 0, 30, 800}},
        {"tray at the top right", {990, 12}, {975, 1, 22, 22}, {800, 0, 200, 24}, {700, 24}, {800, 0, 200, 24}},
        // swaybar through XWayland: the click in the middle of a 24-pixel bar, and nothing else.
        {"bar at the top", {600, 11}, {}, {}, {600, 24}, {0, 0, 1000, 24}},
        {"bar at the bottom", {500, 788}, {}, {}, {500, 376}, {0, 776, 1000, 24}},
        {"bar at the top, right end", {995, 11}, {}, {}, {700, 24}, {0, 0, 1000, 24}},
        {"bar at the left", {12, 300}, {}, {}, {26, 300}, {0, 0, 26, 800}},
    };
    for (const Caso& c : casos) {
        const QPoint lugar = lugarDoMenu(menu, c.ponto, tela, tela, c.icone, c.painel);
        EXPECT_EQ(lugar, c.esperado) << c.nome;
        const QRect aberto(lugar, menu);
        EXPECT_TRUE(tela.contains(aberto)) << c.nome;
        EXPECT_FALSE(aberto.intersects(c.barra)) << c.nome;
        // Against it: the menu's edge touches the bar's.
        EXPECT_TRUE(aberto.adjusted(-1, -1, 1, 1).intersects(c.barra)) << c.nome;
    }
    // A point well inside the screen is not on a bar: the menu opens there.
    EXPECT_EQ(lugarDoMenu(menu, {300, 100}, tela, tela), QPoint(300, 100));
}

// X and the panels speak in device pixels; Qt places its menus in its own, which on a screen at
// twice the scale are half as many.
TEST(EscalaDaTela, DevicePixelsAndQtsOwnBothWays) {
    using plataforma::EscalaDaTela;
    const std::vector<EscalaDaTela> telas = {{QRect(0, 0, 1280, 800), 2}, {QRect(2560, 0, 1920, 1080), 1}};
    struct Caso {
        QPoint dispositivo;
        QPoint qt;
    };
    const Caso casos[] = {
        {{0, 0}, {0, 0}},           {{2150, 1560}, {1075, 780}}, {{2559, 1599}, {1279, 799}},
        {{2600, 100}, {2600, 100}}, {{4000, 1000}, {4000, 1000}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(plataforma::doDispositivo(c.dispositivo, telas), c.qt) << c.dispositivo.x() << "," << c.dispositivo.y();
    const Caso volta[] = {{{0, 0}, {0, 0}}, {{2150, 1560}, {1075, 780}}, {{2600, 100}, {2600, 100}}};
    for (const Caso& c : volta)
        EXPECT_EQ(plataforma::paraODispositivo(c.qt, telas), c.dispositivo) << c.qt.x() << "," << c.qt.y();
    // A tray 48 device pixels high at the top of the scaled screen is 24 of Qt's.
    EXPECT_EQ(plataforma::doDispositivo(QRect(0, 0, 320, 48), telas), QRect(0, 0, 160, 24));
    // Outside every screen: as it was.
    EXPECT_EQ(plataforma::doDispositivo(QPoint(-5, -5), telas), QPoint(-5, -5));
    // One screen at the usual scale: nothing changes.
    EXPECT_EQ(plataforma::doDispositivo(QPoint(700, 500), {{QRect(0, 0, 1280, 800), 1}}), QPoint(700, 500));
}

TEST(PainelX11, AStripFlushWithAnEdgeIsAPanelAnythingElseIsNot) {
    const QRect tela(0, 0, 1000, 800);
    struct Caso {
        QRect janela;
        bool painel;
    };
    const Caso casos[] = {
        {{0, 0, 160, 24}, true},     {{0, 776, 1000, 24}, true}, {{0, 0, 30, 800}, true},
        {{970, 100, 30, 300}, true}, {{1, 1, 160, 24}, true},    {{0, 300, 160, 24}, false},
        {{200, 200, 400, 300}, false}, {{0, 0, 24, 24}, false},  {{}, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(plataforma::ehFaixaDaTela(c.janela, tela), c.painel)
            << c.janela.x() << "," << c.janela.y() << " " << c.janela.width() << "x" << c.janela.height();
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
