// SPDX-License-Identifier: GPL-3.0-or-later
// The running bundle against a floor, a bare Qt tray app built beside it (piso_bandeja): how
// soon each one's icon is up, with and without a thousand other processes of the user, how
// much memory each holds when idle, as a StatusNotifierItem and in an XEmbed tray, and how often
// each wakes while other devices' events fire (as root, with udevd). Both run as
// separate processes on a private X display and private buses and folders, one after the other,
// so they meet the same machine; the counters give each one's min, median and max and the ratio
// of the medians.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "plataforma/relogio.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/udevd_de_teste.hpp"
#include "tests/support/xvfb_de_teste.hpp"

extern char** environ;

namespace {

enum class Programa { nembra, piso };

// One start of a program; it is stopped the normal way when this ends.
class Execucao {
public:
    Execucao(Programa qual, const BarramentoPrivado& sessao, const BarramentoPrivado& sistema, const std::string& tela) {
        const std::filesystem::path base = raiz_.path().toStdString();
        QProcessEnvironment ambiente = ambienteDoPacote(base, sessao, sistema);
        ambiente.insert("QT_QPA_PLATFORM", "xcb");
        ambiente.insert("DISPLAY", QString::fromStdString(tela));
        {
            // A start like every start after the first: what the first one stores is there, so
            // nothing is written (and synced to disk) before the icon, and the day's update check
            // ran an hour ago, so none runs while this is measured.
            plataforma::DefaultsEmPlist defaults(base / "config", "com.sorvane.nembra");
            defaults.gravarBooleano("boasVindasVista", true);
            defaults.gravarBooleano("olhoPosicionado", true);
            const double agora = plataforma::RelogioDoSistema().agora();
            defaults.gravar("atalaia.primeiroInicio", lumora::Valor(lumora::Data{agora - 7 * 86400}));
            defaults.gravar("atalaia.ultimaVerificacao", lumora::Valor(lumora::Data{agora - 3600}));
            defaults.gravar("sorvkit.relatorioDeErroVistoAte", lumora::Valor(lumora::Data{agora - 86400}));
        }
        processo_.setProcessEnvironment(ambiente);
        processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo_.start(qual == Programa::nembra ? NEMBRA_EXECUTAVEL : NEMBRA_PISO, {});
        processo_.waitForStarted();
    }
    ~Execucao() {
        ::kill(static_cast<pid_t>(processo_.processId()), SIGTERM);
        if (!processo_.waitForFinished(10000)) processo_.kill();
    }
    qint64 pid() const { return processo_.processId(); }

private:
    QTemporaryDir raiz_;
    QProcess processo_;
};

// Idle processes of the user for the life of the object: what a busy session has running.
class OutrosProcessos {
public:
    explicit OutrosProcessos(int quantos) {
        const char* argv[] = {"sleep", "3600", nullptr};
        for (int i = 0; i < quantos; ++i) {
            pid_t pid = 0;
            if (posix_spawnp(&pid, "sleep", nullptr, nullptr, const_cast<char**>(argv), environ) == 0)
                pids_.push_back(pid);
        }
    }
    ~OutrosProcessos() {
        for (pid_t pid : pids_) ::kill(pid, SIGKILL);
        for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
    }

private:
    std::vector<pid_t> pids_;
};

// A field of /proc/PID/smaps_rollup, in kB.
double memoria(qint64 pid, const std::string& campo) {
    std::ifstream arquivo("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string linha;
    while (std::getline(arquivo, linha)) {
        if (linha.rfind(campo + ":", 0) == 0) return std::stod(linha.substr(campo.size() + 1));
    }
    return 0;
}

// Each mapping's figures, to see where two programs differ (NEMBRA_BENCH_SMAPS=<folder>).
void guardarMapas(qint64 pid, const std::string& destino) {
    std::ifstream origem("/proc/" + std::to_string(pid) + "/smaps");
    std::ofstream(destino) << origem.rdbuf();
}

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void resumir(benchmark::State& st, const std::string& nome, std::vector<double>& nembra, std::vector<double>& piso) {
    if (nembra.empty() || piso.empty()) return;
    st.counters[nome + "_nembra_min"] = *std::min_element(nembra.begin(), nembra.end());
    st.counters[nome + "_nembra_mediana"] = mediana(nembra);
    st.counters[nome + "_nembra_max"] = *std::max_element(nembra.begin(), nembra.end());
    st.counters[nome + "_piso_min"] = *std::min_element(piso.begin(), piso.end());
    st.counters[nome + "_piso_mediana"] = mediana(piso);
    st.counters[nome + "_piso_max"] = *std::max_element(piso.begin(), piso.end());
    st.counters[nome + "_razao"] = mediana(nembra) / mediana(piso);
}

// Milliseconds from the start to the icon's registration with the watcher.
std::optional<double> ateOIcone(Programa qual, const BarramentoPrivado& sessao, const BarramentoPrivado& sistema,
                                const std::string& tela) {
    static int vez = 0;
    WatcherDeTeste watcher(sessao, QStringLiteral("bench-watcher-%1").arg(++vez));
    QElapsedTimer relogio;
    // Taken as the call is served, not when the wait next looks: that looks only every few
    // milliseconds.
    std::optional<double> registrado;
    QObject::connect(&watcher, &WatcherDeTeste::StatusNotifierItemRegistered, &watcher, [&] {
        if (!registrado) registrado = static_cast<double>(relogio.nsecsElapsed()) / 1e6;
    });
    relogio.start();
    Execucao execucao(qual, sessao, sistema, tela);
    if (!esperarAte([&] { return registrado.has_value(); }, 20000)) return std::nullopt;
    return registrado;
}

void BM_IconeNoAr(benchmark::State& st) {
    XvfbDeTeste x;
    BarramentoPrivado sessao, sistema;
    OutrosProcessos outros(static_cast<int>(st.range(0)));
    std::vector<double> nembra, piso;
    for (auto _ : st) {
        const auto n = ateOIcone(Programa::nembra, sessao, sistema, x.nome());
        const auto p = ateOIcone(Programa::piso, sessao, sistema, x.nome());
        if (!n || !p) {
            st.SkipWithError(n ? "the floor never registered its icon" : "the bundle never registered its icon");
            break;
        }
        nembra.push_back(*n);
        piso.push_back(*p);
        st.SetIterationTime((*n + *p) / 1e3);
    }
    resumir(st, "ms", nembra, piso);
}
BENCHMARK(BM_IconeNoAr)->ArgName("outros_processos")->Arg(0)->Arg(1000)->UseManualTime()->Iterations(9)->Unit(
    benchmark::kMillisecond);

// Idle memory on either path: a StatusNotifierItem (a watcher on the bus, and a panel that reads
// the item once it registers) or an XEmbed icon in trayer's tray (no watcher).
void BM_MemoriaOciosa(benchmark::State& st) {
    const bool sni = st.range(0) == 1;
    XvfbDeTeste x;
    BarramentoPrivado sessao, sistema;
    std::optional<WatcherDeTeste> watcher;
    std::optional<HostDeTeste> painel;
    QProcess trayer;
    if (sni) {
        watcher.emplace(sessao, QStringLiteral("bench-watcher-memoria"));
        painel.emplace(sessao, QStringLiteral("bench-painel-memoria"));
    } else {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("DISPLAY", QString::fromStdString(x.nome()));
        trayer.setProcessEnvironment(ambiente);
        trayer.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top")});
        trayer.waitForStarted();
        rodarLaco(500);
    }
    // A program just linked is still dirty in the page cache, and its pages would count as the
    // process's own private dirty memory until written back.
    ::sync();
    std::vector<double> rssN, rssP, sujaN, sujaP;
    for (auto _ : st) {
        for (Programa qual : {Programa::nembra, Programa::piso}) {
            if (watcher) watcher->registros.clear();
            Execucao execucao(qual, sessao, sistema, x.nome());
            // A panel reads what the item shows (its pixmaps among the rest) once it registers.
            if (watcher && esperarAte([&] { return !watcher->registros.empty(); }, 20000)) {
                const auto& registro = watcher->registros.front();
                const bool soCaminho = registro.servico.startsWith(u'/');
                painel->todas(soCaminho ? registro.remetente : registro.servico,
                              soCaminho ? registro.servico : QStringLiteral("/StatusNotifierItem"),
                              QStringLiteral("org.kde.StatusNotifierItem"));
            }
            rodarLaco(3000);  // settled and idle
            (qual == Programa::nembra ? rssN : rssP).push_back(memoria(execucao.pid(), "Rss"));
            (qual == Programa::nembra ? sujaN : sujaP).push_back(memoria(execucao.pid(), "Private_Dirty"));
            if (const char* pasta = std::getenv("NEMBRA_BENCH_SMAPS"))
                guardarMapas(execucao.pid(), std::string(pasta) + "/" + (qual == Programa::nembra ? "nembra" : "piso") +
                                                 (sni ? "-sni" : "-xembed") + ".smaps");
        }
    }
    if (trayer.state() != QProcess::NotRunning) {
        trayer.kill();
        trayer.waitForFinished(5000);
    }
    resumir(st, "rss_kB", rssN, rssP);
    resumir(st, "privada_suja_kB", sujaN, sujaP);
}
BENCHMARK(BM_MemoriaOciosa)->ArgName("sni")->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);

// Voluntary context switches of every thread of a process: each one is a wake-up from a wait.
double despertares(qint64 pid) {
    double total = 0;
    std::error_code erro;
    for (const auto& tarefa : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", erro)) {
        std::ifstream status(tarefa.path() / "status");
        const std::string campo = "voluntary_ctxt_switches:";
        std::string linha;
        while (std::getline(status, linha)) {
            if (linha.rfind(campo, 0) == 0) total += std::stod(linha.substr(campo.size()));
        }
    }
    return total;
}

// Wake-ups of each idle program over a window while real uevents of subsystems Nembra does not
// listen to fire (/dev/null's "mem" and the loopback's "net", in turn, through the real udevd),
// and over as long a window with none: per second idle, and per uevent beyond that.
void BM_DespertaresComEventosDeOutrosDispositivos(benchmark::State& st) {
    UdevdDeTeste udevd;
    if (udevd.motivo()) {
        st.SkipWithError(udevd.motivo()->c_str());
        for (auto _ : st) {
        }
        return;
    }
    XvfbDeTeste x;
    BarramentoPrivado sessao, sistema;
    WatcherDeTeste watcher(sessao, QStringLiteral("bench-watcher-despertares"));
    constexpr int janela = 5000;
    constexpr int eventos = 50;
    std::vector<double> quietoN, quietoP, porEventoN, porEventoP;
    for (auto _ : st) {
        for (Programa qual : {Programa::nembra, Programa::piso}) {
            Execucao execucao(qual, sessao, sistema, x.nome());
            rodarLaco(3000);  // settled and idle
            double antes = despertares(execucao.pid());
            rodarLaco(janela);
            const double quieto = despertares(execucao.pid()) - antes;

            int enviados = 0;
            QTimer relogio;
            QObject::connect(&relogio, &QTimer::timeout, [&] {
                if (enviados == eventos) return relogio.stop();
                UdevdDeTeste::mudar(enviados++ % 2 ? UdevdDeTeste::loopback : UdevdDeTeste::memNull);
            });
            antes = despertares(execucao.pid());
            relogio.start(janela / eventos);
            rodarLaco(janela);
            UdevdDeTeste::assentar();
            const double comEventos = despertares(execucao.pid()) - antes;
            (qual == Programa::nembra ? quietoN : quietoP).push_back(quieto * 1000 / janela);
            (qual == Programa::nembra ? porEventoN : porEventoP).push_back((comEventos - quieto) / std::max(enviados, 1));
        }
    }
    st.counters["quieto_por_s_nembra_mediana"] = mediana(quietoN);
    st.counters["quieto_por_s_piso_mediana"] = mediana(quietoP);
    st.counters["por_uevent_nembra_mediana"] = mediana(porEventoN);
    st.counters["por_uevent_nembra_max"] = porEventoN.empty() ? 0 : *std::max_element(porEventoN.begin(), porEventoN.end());
    st.counters["por_uevent_piso_mediana"] = mediana(porEventoP);
}
BENCHMARK(BM_DespertaresComEventosDeOutrosDispositivos)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
