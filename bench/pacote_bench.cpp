// The running bundle: how soon its icon is up, and how much memory it holds when idle. It runs
// the real bundle as a separate process, on private buses and folders, against a stand-in
// StatusNotifierWatcher, so it needs no display.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

#include "plataforma/linux/defaults_plist.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"

namespace {

// One start of the bundle; it is stopped the normal way when this ends.
class Execucao {
public:
    Execucao(const BarramentoPrivado& sessao, const BarramentoPrivado& sistema) {
        const std::filesystem::path base = raiz_.path().toStdString();
        QProcessEnvironment ambiente = ambienteDoPacote(base, sessao, sistema);
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        plataforma::DefaultsEmPlist(base / "config", "com.sorvane.nembra").gravarBooleano("boasVindasVista", true);
        processo_.setProcessEnvironment(ambiente);
        processo_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processo_.start(NEMBRA_EXECUTAVEL, {});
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

// A field of /proc/PID/smaps_rollup, in kB.
double memoria(qint64 pid, const std::string& campo) {
    std::ifstream arquivo("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string linha;
    while (std::getline(arquivo, linha)) {
        if (linha.rfind(campo + ":", 0) == 0) return std::stod(linha.substr(campo.size() + 1));
    }
    return 0;
}

void BM_IconeNoAr(benchmark::State& st) {
    BarramentoPrivado sessao, sistema;
    int vez = 0;
    for (auto _ : st) {
        WatcherDeTeste watcher(sessao, QStringLiteral("bench-watcher-%1").arg(++vez));
        QElapsedTimer relogio;
        relogio.start();
        Execucao nembra(sessao, sistema);
        if (!esperarAte([&] { return !watcher.registros.empty(); }, 20000)) {
            st.SkipWithError("the bundle never registered its icon");
            break;
        }
        st.SetIterationTime(static_cast<double>(relogio.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_IconeNoAr)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoriaOciosa(benchmark::State& st) {
    BarramentoPrivado sessao, sistema;
    for (auto _ : st) {
        WatcherDeTeste watcher(sessao, QStringLiteral("bench-watcher-memoria"));
        Execucao nembra(sessao, sistema);
        if (!esperarAte([&] { return !watcher.registros.empty(); }, 20000)) {
            st.SkipWithError("the bundle never registered its icon");
            break;
        }
        rodarLaco(2000);  // settled and idle
        st.counters["Rss_kB"] = memoria(nembra.pid(), "Rss");
        st.counters["Pss_kB"] = memoria(nembra.pid(), "Pss");
        st.counters["Privada_suja_kB"] = memoria(nembra.pid(), "Private_Dirty");
    }
}
BENCHMARK(BM_MemoriaOciosa)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
