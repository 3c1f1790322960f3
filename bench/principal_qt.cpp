// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include "tests/support/sistema_de_prova.hpp"

// Benchmarks that need an event loop on the main thread (bus peers, timers, child processes)
// run under this.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    entregarSistemaDeProva();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
