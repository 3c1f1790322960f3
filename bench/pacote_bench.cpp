// SPDX-License-Identifier: GPL-3.0-or-later
// The running bundle against a floor, a bare Qt tray app built beside it (piso_bandeja): how
// soon each one's icon is up, and how much CPU each has spent and how much memory each holds
// once settled, as a StatusNotifierItem read by a panel and in an XEmbed tray, with and without
// a thousand other processes of the user, and how often each wakes while other devices' events
// fire (as root, with udevd). Both run as separate processes on a private X display and private
// buses and folders, one after the other, so they meet the same machine, with the machine's own
// desktop entries and locale, as a user's start meets them; the counters give each one's min,
// median and max and the ratio of the medians.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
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
        // The machine's installed apps and its locale, as a user's session has them: what the
        // programs read of them at start counts.
        const QProcessEnvironment maquina = QProcessEnvironment::systemEnvironment();
        for (const char* nome : {"XDG_DATA_DIRS", "LC_ALL", "LANG", "LANGUAGE"}) {
            if (maquina.contains(nome))
                ambiente.insert(nome, maquina.value(nome));
            else
                ambiente.remove(nome);
        }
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

// CPU time the process has spent so far (user and system, all its threads, those gone too), in
// milliseconds, as /proc/PID/stat counts it: in the kernel's clock ticks (10 ms).
double cpu(qint64 pid) {
    std::ifstream arquivo("/proc/" + std::to_string(pid) + "/stat");
    const std::string linha((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    // The name in parentheses may hold spaces: the fields are counted after its closing one.
    const auto fim = linha.rfind(')');
    if (fim == std::string::npos) return 0;
    std::istringstream campos(linha.substr(fim + 1));
    std::vector<std::string> c{std::istream_iterator<std::string>(campos), std::istream_iterator<std::string>()};
    // Fields 14 and 15 (utime, stime); the first after the name is field 3.
    if (c.size() < 13) return 0;
    const double tiques = std::stod(c[11]) + std::stod(c[12]);
    return tiques * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// The same time to the nanosecond, from the process's own CPU clock: the ticks are too coarse
// for a start that costs a few of them.
double cpuPreciso(qint64 pid) {
    clockid_t relogio{};
    timespec t{};
    if (clock_getcpuclockid(static_cast<pid_t>(pid), &relogio) != 0 || clock_gettime(relogio, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A panel as real ones are at an item's registration: it reads every property, and where the
// item exports a menu, opens its root (AboutToShow, as gtk-sni-tray and waybar do) and reads the
// whole layout, as they all do to have it ready.
void lerComoUmPainel(HostDeTeste& painel, const WatcherDeTeste::Registro registro) {
    const bool soCaminho = registro.servico.startsWith(u'/');
    const QString servico = soCaminho ? registro.remetente : registro.servico;
    const QString caminho = soCaminho ? registro.servico : QStringLiteral("/StatusNotifierItem");
    const QVariantMap propriedades = painel.todas(servico, caminho, QStringLiteral("org.kde.StatusNotifierItem"));
    const QString menu = qvariant_cast<QDBusObjectPath>(propriedades.value(QStringLiteral("Menu"))).path();
    if (menu.isEmpty() || menu == u"/NO_DBUSMENU") return;
    const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
    painel.chamar(servico, menu, dbusmenu, QStringLiteral("AboutToShow"), {0});
    painel.chamar(servico, menu, dbusmenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
}

// Each program from its start until settled (10 s): the CPU it spent, and the memory it holds
// then, on either path: a StatusNotifierItem (a watcher on the bus, and a panel that reads the
// item and its menu once it registers) or an XEmbed icon in trayer's tray (no watcher); with or
// without a thousand other processes of the user.
void BM_Assentado(benchmark::State& st) {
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
    OutrosProcessos outros(static_cast<int>(st.range(1)));
    // A program just linked is still dirty in the page cache, and its pages would count as the
    // process's own private dirty memory until written back.
    ::sync();
    std::vector<double> cpuN, cpuP, precisoN, precisoP, rssN, rssP, sujaN, sujaP;
    for (auto _ : st) {
        for (Programa qual : {Programa::nembra, Programa::piso}) {
            if (watcher) watcher->registros.clear();
            QElapsedTimer desdeOInicio;
            desdeOInicio.start();
            Execucao execucao(qual, sessao, sistema, x.nome());
            if (watcher && esperarAte([&] { return !watcher->registros.empty(); }, 20000))
                lerComoUmPainel(*painel, watcher->registros.front());
            rodarLaco(static_cast<int>(std::max<qint64>(0, 10000 - desdeOInicio.elapsed())));  // settled
            const bool n = qual == Programa::nembra;
            (n ? cpuN : cpuP).push_back(cpu(execucao.pid()));
            (n ? precisoN : precisoP).push_back(cpuPreciso(execucao.pid()));
            (n ? rssN : rssP).push_back(memoria(execucao.pid(), "Rss"));
            (n ? sujaN : sujaP).push_back(memoria(execucao.pid(), "Private_Dirty"));
            if (const char* pasta = std::getenv("NEMBRA_BENCH_SMAPS"))
                guardarMapas(execucao.pid(), std::string(pasta) + "/" + (n ? "nembra" : "piso") +
                                                 (sni ? "-sni" : "-xembed") + "-" + std::to_string(st.range(1)) +
                                                 ".smaps");
        }
    }
    if (trayer.state() != QProcess::NotRunning) {
        trayer.kill();
        trayer.waitForFinished(5000);
    }
    resumir(st, "cpu_ms", cpuN, cpuP);
    resumir(st, "cpu_preciso_ms", precisoN, precisoP);
    resumir(st, "rss_kB", rssN, rssP);
    resumir(st, "privada_suja_kB", sujaN, sujaP);
}
BENCHMARK(BM_Assentado)
    ->ArgNames({"sni", "outros_processos"})
    ->ArgsProduct({{1, 0}, {0, 1000}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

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
