// SPDX-License-Identifier: GPL-3.0-or-later
// One reaction of the app trigger, the whole way: a chosen app starts among a thousand other
// processes, the watch's scan finds it, and the controller asks the portal (a stand-in on a
// private bus) to inhibit. Reports the time from the scan's wake-up to the Inhibit call, one
// cold listing of /proc beside it, and how many times /proc was listed for the reaction.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/controller/app_delegate.hpp"
#include "core/defaults.hpp"
#include "plataforma/linux/energia_linux.hpp"
#include "plataforma/linux/espaco_linux.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/item_de_teste.hpp"
#include "tests/support/processos_de_teste.hpp"
#include "tests/support/relogio_de_teste.hpp"
#include "tests/support/sensores_na_memoria.hpp"
#include "tests/support/textos_de_teste.hpp"

namespace {

constexpr std::uint32_t kNos = 1000;
constexpr std::int64_t pidDoEscolhido = 9000;

// A session of a thousand processes of ours and others', and the chosen app's desktop entry.
struct Sessao {
    ArvoreTemporaria t;

    Sessao() {
        t.escrever("dados/applications/org.exemplo.Escolhido.desktop",
                   "[Desktop Entry]\nType=Application\nName=Escolhido\nExec=/usr/bin/escolhido\n");
        for (int i = 0; i < 1000; ++i) {
            ProcessoDeTeste p;
            p.pid = 1000 + i;
            p.uid = i % 5 == 0 ? kNos + 1 : kNos;
            p.inicio = 5000 + static_cast<std::uint64_t>(i);
            p.cgroup = "/user.slice/user-1000.slice/session-2.scope";
            p.exe = "/usr/bin/ferramenta" + std::to_string(i);
            p.argv0 = p.exe;
            escreverProcesso(t, "proc", p);
        }
    }
    void abrirEscolhido(std::uint64_t vez) const {
        ProcessoDeTeste p;
        p.pid = pidDoEscolhido;
        p.uid = kNos;
        p.inicio = 100000 + vez;
        p.cgroup = "/user.slice/user-1000.slice/user@1000.service/app.slice/app-org.exemplo.Escolhido@1.service";
        p.exe = "/usr/bin/escolhido";
        p.argv0 = p.exe;
        escreverProcesso(t, "proc", p);
    }
    void fecharEscolhido() const { t.apagar("proc/" + std::to_string(pidDoEscolhido)); }
    plataforma::OpcoesDoEspaco opcoes() const {
        return {.proc = t / "proc",
                .dados = std::vector{t / "dados"},
                .uid = kNos,
                .idioma = "pt_BR",
                .intervalo = std::chrono::hours(1)};  // rounds run by hand
    }
};

int inibicoes(const Registro& registro) {
    const auto linhas = registro.linhas();
    return static_cast<int>(std::count_if(linhas.begin(), linhas.end(),
                                          [](const std::string& l) { return l.rfind("portal.Inhibit", 0) == 0; }));
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_ReacaoDoGatilhoDeApp(benchmark::State& st) {
    const Sessao sessao;
    BarramentoPrivado barramento, sistema;
    Pares pares;
    pares.portal(barramento.conectar(QStringLiteral("bench-portal")));

    auto espaco = std::make_shared<plataforma::EspacoLinux>(sessao.opcoes());
    lumora::Servicos s;
    s.relogio = std::make_shared<RelogioDeTeste>();
    s.energia = std::make_shared<plataforma::EnergiaLinux>(barramento.conectar(QStringLiteral("bench-nembra")),
                                                           sistema.conectar(QStringLiteral("bench-nembra-sistema")));
    s.fontesDeEnergia = std::make_shared<FontesDeEnergiaNaMemoria>();
    s.telas = std::make_shared<TelasNaMemoria>();
    s.espaco = espaco;
    s.criarItem = [] { return std::make_unique<ItemDeTeste>(); };
    s.textos = std::make_shared<TextosDeTeste>();
    s.hora = std::make_shared<HoraDeTeste>();
    lumora::DefaultsNaMemoria defaults;
    lumora::Preferencias prefs;
    prefs.gatilhos = {lumora::Gatilho::app};
    prefs.apps = {{"org.exemplo.Escolhido", "Escolhido"}};
    prefs.avisar = false;
    prefs.save(defaults);
    lumora::AppDelegate app(defaults, std::move(s));
    app.applicationDidFinishLaunching();

    std::vector<double> reacao, listagens;
    std::uint64_t vez = 0;
    for (auto _ : st) {
        sessao.abrirEscolhido(++vez);
        const int antes = inibicoes(pares.registro);
        const auto listadas = espaco->varreduras();
        QElapsedTimer relogio;
        relogio.start();
        espaco->reexaminar();  // the watch's timer
        // The Inhibit call leaves on the event loop; its arrival at the portal ends the reaction.
        while (inibicoes(pares.registro) == antes && relogio.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        const double ms = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
        if (inibicoes(pares.registro) == antes) {
            st.SkipWithError("the portal was never asked");
            break;
        }
        st.SetIterationTime(ms / 1e3);
        reacao.push_back(ms);
        listagens.push_back(static_cast<double>(espaco->varreduras() - listadas));

        st.PauseTiming();
        sessao.fecharEscolhido();
        espaco->reexaminar();
        pares.registro.esperar([](const auto& l) { return !l.empty() && l.back().rfind("portal.Close", 0) == 0; },
                               std::chrono::seconds(10));
        st.ResumeTiming();
    }
    if (reacao.empty()) return;
    st.counters["reacao_ms_min"] = *std::min_element(reacao.begin(), reacao.end());
    st.counters["reacao_ms_mediana"] = mediana(reacao);
    st.counters["reacao_ms_max"] = *std::max_element(reacao.begin(), reacao.end());
    st.counters["listagens_por_reacao"] = mediana(listagens);

    // One cold listing of the same /proc, for the ratio: a fresh adapter reads everything.
    std::vector<double> fria;
    for (int i = 0; i < 5; ++i) {
        plataforma::EspacoLinux nova(sessao.opcoes());
        QElapsedTimer relogio;
        relogio.start();
        benchmark::DoNotOptimize(nova.appsAbertos());
        fria.push_back(static_cast<double>(relogio.nsecsElapsed()) / 1e6);
    }
    st.counters["listagem_fria_ms_mediana"] = mediana(fria);
    st.counters["razao"] = mediana(reacao) / mediana(fria);
}
BENCHMARK(BM_ReacaoDoGatilhoDeApp)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
