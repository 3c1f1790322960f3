// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/support/sistema_de_prova.hpp"

// Tests that need an event loop on the main thread (timers, socket notifiers) run under this.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    entregarSistemaDeProva();
    return RUN_ALL_TESTS();
}
