// SPDX-License-Identifier: GPL-3.0-or-later
// main for test programs that need a QApplication: widgets on the offscreen platform, so no
// test ever reaches the user's display or tray.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/sistema_de_prova.hpp"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    entregarSistemaDeProva();
    QApplication aplicativo(argc, argv);
    return RUN_ALL_TESTS();
}
