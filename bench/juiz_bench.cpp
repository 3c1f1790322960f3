// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "core/juiz.hpp"

using namespace lumora;

namespace {

// Times Juiz::aplicar and Juiz::decidir on one constant state while the time passed in moves, so
// no iteration builds on another's result.
const Estado kEstado{Sessao::ate(1000, 900), {Gatilho::tomada, Gatilho::app}, {Gatilho::tomada}};

void BM_Aplicar(benchmark::State& st) {
    const Evento ev = Evento::gatilhos({Gatilho::monitor, Gatilho::app}, true);
    double agora = 0;
    for (auto _ : st) {
        auto t = Juiz::aplicar(ev, kEstado, agora);
        benchmark::DoNotOptimize(t);
        // Goes from 0 up to 2001 and back to 0, crossing both the 900 and the 1000 given to the
        // session.
        agora = agora > 2000 ? 0 : agora + 1;
    }
}
BENCHMARK(BM_Aplicar);

void BM_Decidir(benchmark::State& st) {
    double agora = 0;
    for (auto _ : st) {
        auto d = Juiz::decidir(kEstado, agora);
        benchmark::DoNotOptimize(d);
        agora = agora > 2000 ? 0 : agora + 1;
    }
}
BENCHMARK(BM_Decidir);

}  // namespace
