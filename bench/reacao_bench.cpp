// SPDX-License-Identifier: GPL-3.0-or-later
// One reaction of the app trigger, the whole way, timed from the chosen app's start to the
// Inhibit call at the portal (a stand-in on a private bus), with the watch at its real cadence:
//  - started otherwise (found by the scan): a real process of a chosen program on this machine's
//    real /proc, started at a random moment of the scan's period;
//  - started in its own unit: the user manager (a stand-in on the private bus) reports the unit's
//    job done, over a /proc of a thousand processes.
// Each reports the median and the spread of the reaction, and how many times /proc was listed
// per second while the app ran (the watch's wake-ups).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include "app/controller/app_delegate.hpp"
#include "core/defaults.hpp"
#include "plataforma/linux/aplicativos/apps_em_execucao_linux.hpp"
#include "plataforma/linux/energia/energia_linux.hpp"
#include "tests/plataforma/gerente_do_usuario_de_teste.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/item_de_teste.hpp"
#include "tests/support/processos_de_teste.hpp"
#include "tests/support/relogio_de_teste.hpp"
#include "tests/support/sensores_na_memoria.hpp"
#include "tests/support/textos_de_teste.hpp"

extern char** environ;

namespace {

constexpr std::uint32_t kNos = 1000;
constexpr std::int64_t pidDoEscolhido = 9000;
constexpr auto cadencia = std::chrono::milliseconds(2000);  // the application's own
const QString unidade = QStringLiteral("app-gnome-org.exemplo.Escolhido-4711.scope");

int inibicoes(const Registro& registro) {
    const auto linhas = registro.linhas();
    return static_cast<int>(std::count_if(linhas.begin(), linhas.end(),
                                          [](const std::string& l) { return l.rfind("portal.Inhibit", 0) == 0; }));
}
bool fechado(const Registro& registro) {
    const auto linhas = registro.linhas();
    return !linhas.empty() && linhas.back().rfind("portal.Close", 0) == 0;
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void rodar(int ms) {
    QElapsedTimer r;
    r.start();
    while (r.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// The controller with the app trigger on and one chosen app, on `espaco`, locking through the
// portal stand-in.
struct Controlador {
    BarramentoPrivado barramento, sistema;
    Pares pares;
    lumora::DefaultsNaMemoria defaults;
    std::unique_ptr<lumora::AppDelegate> app;

    void iniciar(std::shared_ptr<plataforma::AppsEmExecucaoLinux> espaco) {
        // Connection names are the process's own: each run's buses get their own.
        pares.portal(barramento.conectar(QStringLiteral("bench-portal ") + barramento.endereco()));
        lumora::Servicos s;
        s.relogio = std::make_shared<RelogioDeTeste>();
        s.energia = std::make_shared<plataforma::EnergiaLinux>(barramento.conectar(QStringLiteral("bench-nembra ") + barramento.endereco()),
            sistema.conectar(QStringLiteral("bench-nembra-sistema ") + sistema.endereco()),
            // The portal's route (a sandbox's): the clock stops at the first call of a lock.
            plataforma::EnergiaLinux::Opcoes{.naCaixaDeAreia = true});
        s.fontesDeEnergia = std::make_shared<FontesDeEnergiaNaMemoria>();
        s.telas = std::make_shared<TelasNaMemoria>();
        s.espaco = std::move(espaco);
        s.criarItem = [] { return std::make_unique<ItemDeTeste>(); };
        s.textos = std::make_shared<TextosDeTeste>();
        s.hora = std::make_shared<HoraDeTeste>();
        lumora::Preferencias prefs;
        prefs.gatilhos = {lumora::Gatilho::app};
        prefs.apps = {{"org.exemplo.Escolhido", "Escolhido"}};
        prefs.avisar = false;
        prefs.save(defaults);
        app = std::make_unique<lumora::AppDelegate>(defaults, std::move(s));
        app->applicationDidFinishLaunching();
    }
    ~Controlador() { app.reset(); }

    // Runs the event loop until the portal was asked once more than `antes`; the time it took.
    std::optional<double> esperarInibicao(int antes, const QElapsedTimer& desde) const {
        while (inibicoes(pares.registro) == antes && desde.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (inibicoes(pares.registro) == antes) return std::nullopt;
        return static_cast<double>(desde.nsecsElapsed()) / 1e6;
    }
    void esperarFim() const {
        QElapsedTimer r;
        r.start();
        while (!fechado(pares.registro) && r.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
};

void relatar(benchmark::State& st, const std::vector<double>& reacao, const std::vector<double>& listagensPorSegundo) {
    if (reacao.empty()) return;
    st.counters["reacao_ms_min"] = *std::min_element(reacao.begin(), reacao.end());
    st.counters["reacao_ms_mediana"] = mediana(reacao);
    st.counters["reacao_ms_max"] = *std::max_element(reacao.begin(), reacao.end());
    st.counters["listagens_por_s"] = mediana(listagensPorSegundo);
}

// A real program of ours, known by its desktop entry's Exec, started on the real /proc.
void BM_ReacaoAoAppPelaVarredura(benchmark::State& st) {
    ArvoreTemporaria t;
    t.pasta("bin");
    const auto programa = t / "bin" / "escolhido-do-bench";
    std::filesystem::copy_file("/bin/sleep", programa);
    t.escrever("dados/applications/org.exemplo.Escolhido.desktop",
               "[Desktop Entry]\nType=Application\nName=Escolhido\nExec=" + programa.string() + " %U\n");
    auto espaco = std::make_shared<plataforma::AppsEmExecucaoLinux>(
        plataforma::OpcoesDoEspaco{.proc = "/proc", .dados = std::vector{t / "dados"}, .idioma = "pt_BR", .intervalo = cadencia});
    Controlador c;
    c.iniciar(espaco);

    std::mt19937 sorte(27);
    std::uniform_int_distribution<int> fase(0, static_cast<int>(cadencia.count()) - 1);
    std::vector<double> reacao, listagens;
    for (auto _ : st) {
        st.PauseTiming();
        rodar(fase(sorte));  // anywhere in the scan's period
        const int antes = inibicoes(c.pares.registro);
        const std::string caminho = programa.string();
        char* argv[] = {const_cast<char*>(caminho.c_str()), const_cast<char*>("600"), nullptr};
        st.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        pid_t pid = 0;
        if (::posix_spawn(&pid, caminho.c_str(), nullptr, nullptr, argv, environ) != 0) {
            st.SkipWithError("the chosen program did not start");
            break;
        }
        const auto ms = c.esperarInibicao(antes, relogio);
        st.PauseTiming();
        // A while with the app running: how often the watch listed /proc meanwhile.
        const auto listadas = espaco->varreduras();
        rodar(4000);
        listagens.push_back(static_cast<double>(espaco->varreduras() - listadas) / 4.0);
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        c.esperarFim();
        st.ResumeTiming();
        if (!ms) {
            st.SkipWithError("the portal was never asked");
            break;
        }
        st.SetIterationTime(*ms / 1e3);
        reacao.push_back(*ms);
    }
    relatar(st, reacao, listagens);
}
BENCHMARK(BM_ReacaoAoAppPelaVarredura)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

// The app's unit started by the user manager, over a thousand other processes.
void BM_ReacaoAoAppPelaUnidade(benchmark::State& st) {
    ArvoreTemporaria t;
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
    Controlador c;
    GerenteDoUsuarioDeTeste gerente(c.barramento.conectar(QStringLiteral("bench-gerente")));
    gerente.unidades[unidade] = {static_cast<uint>(pidDoEscolhido)};
    auto espaco = std::make_shared<plataforma::AppsEmExecucaoLinux>(
        plataforma::OpcoesDoEspaco{.proc = t / "proc",
                                   .dados = std::vector{t / "dados"},
                                   .uid = kNos,
                                   .idioma = "pt_BR",
                                   .intervalo = cadencia,
                                   .gerente = c.barramento.conectar(QStringLiteral("bench-nembra-gerente"))});
    c.iniciar(espaco);

    std::mt19937 sorte(27);
    std::uniform_int_distribution<int> fase(0, static_cast<int>(cadencia.count()) - 1);
    std::vector<double> reacao, listagens;
    std::uint64_t vez = 0;
    for (auto _ : st) {
        st.PauseTiming();
        rodar(fase(sorte));
        const int antes = inibicoes(c.pares.registro);
        // The launcher forked it and the manager moved it into its scope; the job is done.
        ProcessoDeTeste p;
        p.pid = pidDoEscolhido;
        p.uid = kNos;
        p.inicio = 100000 + ++vez;
        p.cgroup = "/user.slice/user-1000.slice/user@1000.service/app.slice/" + unidade.toStdString();
        p.exe = "/usr/bin/escolhido";
        p.argv0 = p.exe;
        escreverProcesso(t, "proc", p);
        st.ResumeTiming();
        QElapsedTimer relogio;
        relogio.start();
        gerente.trabalhoTerminado(unidade);
        const auto ms = c.esperarInibicao(antes, relogio);
        st.PauseTiming();
        const auto listadas = espaco->varreduras();
        rodar(4000);
        listagens.push_back(static_cast<double>(espaco->varreduras() - listadas) / 4.0);
        t.apagar("proc/" + std::to_string(pidDoEscolhido));
        c.esperarFim();
        st.ResumeTiming();
        if (!ms) {
            st.SkipWithError("the portal was never asked");
            break;
        }
        st.SetIterationTime(*ms / 1e3);
        reacao.push_back(*ms);
    }
    relatar(st, reacao, listagens);
}
BENCHMARK(BM_ReacaoAoAppPelaUnidade)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
