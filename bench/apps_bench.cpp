// SPDX-License-Identifier: GPL-3.0-or-later
#include <benchmark/benchmark.h>

#include "plataforma/linux/aplicativos/apps_em_execucao_linux.hpp"
#include "tests/support/processos_de_teste.hpp"

namespace {

// Times the scan for running apps over a made-up process tree and desktop entries written to a
// temporary directory. Both benchmarks share one session, built on first use. The cold one makes a
// new scanner for each iteration, while the warm one keeps a single scanner, so its timed scans
// meet processes already seen.
constexpr std::uint32_t kNos = 1000;

// A session of 1,000 processes: most in the units of 40 apps, some matched by their program,
// some nobody's app, a fifth another user's.
struct Sessao {
    ArvoreTemporaria t;

    Sessao() {
        for (int app = 0; app < 40; ++app) {
            const auto id = "org.exemplo.App" + std::to_string(app);
            t.escrever("dados/applications/" + id + ".desktop",
                       "[Desktop Entry]\nType=Application\nName=App " + std::to_string(app) + "\nName[pt_BR]=Aplicativo " +
                           std::to_string(app) + "\nIcon=" + id + "\nExec=/usr/bin/app" + std::to_string(app) + " %U\n");
        }
        for (int i = 0; i < 1000; ++i) {
            ProcessoDeTeste p;
            p.pid = 1000 + i;
            // 40 is a multiple of 5, so an app whose number ends in 0 or 5 has processes of the
            // other user only.
            p.uid = i % 5 == 0 ? kNos + 1 : kNos;
            p.inicio = 5000 + static_cast<std::uint64_t>(i);
            if (i % 10 < 6) {
                p.cgroup = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-gnome-org.exemplo.App" +
                           std::to_string(i % 40) + "-" + std::to_string(i) + ".scope";
                p.exe = "/usr/bin/app" + std::to_string(i % 40);
            } else {
                p.cgroup = "/user.slice/user-1000.slice/session-2.scope";
                // An i ending in 6 runs a program that an entry's Exec names (46 runs
                // /usr/bin/app6); one ending in 7 to 9 runs a tool that no entry names.
                p.exe = i % 10 == 6 ? "/usr/bin/app" + std::to_string(i % 40) : "/usr/bin/tool" + std::to_string(i);
            }
            p.argv0 = p.exe;
            escreverProcesso(t, "proc", p);
        }
    }

    plataforma::OpcoesDoEspaco opcoes() const {
        return {.proc = t / "proc", .dados = std::vector{t / "dados"}, .uid = kNos, .idioma = "pt_BR"};
    }
};

const Sessao& sessao() {
    static const Sessao s;
    return s;
}

// First scan: every process read and identified, the desktop entries loaded.
void BM_VarreduraFria(benchmark::State& st) {
    const auto& s = sessao();
    for (auto _ : st) {
        // Making and destroying the scanner stay off the clock.
        st.PauseTiming();
        auto espaco = std::make_unique<plataforma::AppsEmExecucaoLinux>(s.opcoes());
        st.ResumeTiming();
        auto apps = espaco->appsAbertos();
        benchmark::DoNotOptimize(apps);
        st.PauseTiming();
        espaco.reset();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_VarreduraFria)->Unit(benchmark::kMicrosecond);

// Every later scan of unchanged processes: the listing and one stat file each.
void BM_VarreduraQuente(benchmark::State& st) {
    const plataforma::AppsEmExecucaoLinux espaco(sessao().opcoes());
    // This scan also warms the scanner before the timed loop. The 20 are 16 apps found by unit,
    // their numbers ending in 1 to 4, plus apps 6, 16, 26 and 36, matched by program.
    if (espaco.appsAbertos().size() != 20) st.SkipWithError("the fixture should hold 20 of our apps");
    for (auto _ : st) {
        auto apps = espaco.appsAbertos();
        benchmark::DoNotOptimize(apps);
    }
}
BENCHMARK(BM_VarreduraQuente)->Unit(benchmark::kMicrosecond);

}  // namespace
