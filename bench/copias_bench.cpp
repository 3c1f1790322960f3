// SPDX-License-Identifier: GPL-3.0-or-later
// What a start pays to find the session's running copy, with few and with many other processes
// of the user: the bus's owner of the name (what start-up asks), against the scan of every
// process for copies of the bundle (what the uninstaller does). The first stays flat.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <vector>

#include "plataforma/linux/aplicativos/aplicativos_abertos_proc.hpp"
#include "plataforma/linux/sessao/copias_no_barramento.hpp"
#include "tests/support/barramento_privado.hpp"

extern char** environ;

namespace {

const QString nome = QStringLiteral("com.sorvane.bench.copias");

// `n` idle processes of this user for the life of the object.
class Ociosos {
public:
    explicit Ociosos(int n) {
        for (int i = 0; i < n; ++i) {
            const char* argv[] = {"sleep", "600", nullptr};
            pid_t pid = 0;
            if (posix_spawnp(&pid, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ) == 0) pids_.push_back(pid);
        }
    }
    ~Ociosos() {
        for (pid_t p : pids_) kill(p, SIGKILL);
        for (pid_t p : pids_) waitpid(p, nullptr, 0);
    }
    Ociosos(const Ociosos&) = delete;
    Ociosos& operator=(const Ociosos&) = delete;

private:
    std::vector<pid_t> pids_;
};

// A running copy owns the name; each iteration is a new start asking for it and examining its owner.
void BM_DonoPeloBarramento(benchmark::State& st) {
    Ociosos ociosos(static_cast<int>(st.range(0)));
    BarramentoPrivado barramento;
    QDBusConnection rodando = barramento.conectar("rodando");
    rodando.interface()->registerService(nome);
    QDBusConnection nova = barramento.conectar("nova");
    for (auto _ : st) {
        plataforma::CopiasNoBarramento copias(nova, nome);
        benchmark::DoNotOptimize(copias.pedirNome());
        auto dono = copias.dono();
        benchmark::DoNotOptimize(dono);
    }
    QDBusConnection::disconnectFromBus("nova");
    QDBusConnection::disconnectFromBus("rodando");
}
BENCHMARK(BM_DonoPeloBarramento)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_VarreduraDeCopias(benchmark::State& st) {
    Ociosos ociosos(static_cast<int>(st.range(0)));
    plataforma::AplicativosAbertosProc abertos;
    for (auto _ : st) {
        auto copias = abertos.comIdentificador("com.sorvane.bench.copias");
        benchmark::DoNotOptimize(copias);
    }
}
BENCHMARK(BM_VarreduraDeCopias)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
