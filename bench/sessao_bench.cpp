// SPDX-License-Identifier: GPL-3.0-or-later
// What a timed session costs while it runs: the release bundle on a private X display and private
// buses (the gnome-session stand-in holds the machine, a notification server takes its notices, a
// watcher takes its StatusNotifierItem and a host re-reads all the item's properties after each of
// its signals, as panels do), `nembra on 30m`, then a window of whole minutes measured from
// outside: the context switches of all the bundle's threads (each one a time a thread of it went
// to sleep and was woken, or was put aside), the threads it started, the minute ticks and the
// host's calls. Once with the app trigger off, once with an app chosen (the trigger's watch of the
// running apps). The goal is ticks + host calls + 5 wake-ups over five minutes; a shorter window
// is scaled to five minutes by its counters.
//
// Kernel uevents of any device on the machine also wake the bundle's device monitors, however
// unrelated the device. The bundle runs where none reach it (NEMBRA_BENCH_UEVENTS=1: where they
// do); the window's count of them on the machine is reported beside the rest (uevents_na_maquina).
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "plataforma/relogio.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/parar_processo.hpp"
#include "tests/support/servidor_de_avisos.hpp"
#include "tests/support/xvfb_de_teste.hpp"

namespace {

const QString interfaceDoItem = QStringLiteral("org.kde.StatusNotifierItem");

// A panel's host: after each signal of the item it reads every property again, with one GetAll.
class HostQueRele : public QObject {
    Q_OBJECT
public:
    HostQueRele(QDBusConnection conexao, QString servico, QString caminho)
        : conexao_(std::move(conexao)), servico_(std::move(servico)), caminho_(std::move(caminho)) {
        conexao_.connect(servico_, caminho_, interfaceDoItem, QString(), this, SLOT(receber(QDBusMessage)));
    }
    int sinais = 0;
    int rotulos = 0;  // XAyatanaNewLabel: the remaining time changed, once a tick
    int chamadas = 0;
    int respondidas = 0;

    void reler() {
        ++chamadas;
        QDBusMessage chamada = QDBusMessage::createMethodCall(
            servico_, caminho_, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"));
        chamada << interfaceDoItem;
        auto* espera = new QDBusPendingCallWatcher(conexao_.asyncCall(chamada), this);
        connect(espera, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
            if (!w->isError()) ++respondidas;
            w->deleteLater();
        });
    }

public slots:
    void receber(const QDBusMessage& mensagem) {
        ++sinais;
        if (mensagem.member() == u"XAyatanaNewLabel") ++rotulos;
        reler();
    }

private:
    QDBusConnection conexao_;
    QString servico_, caminho_;
};

// The bundle's threads as /proc shows them: for each thread ever seen, its name and last counts of
// context switches, so threads that ended between looks still count what they did.
class Fios {
public:
    struct Fio {
        std::string nome;
        long long voluntarias = 0, involuntarias = 0;
    };

    explicit Fios(qint64 pid) : pasta_("/proc/" + std::to_string(pid) + "/task") {}

    void olhar() {
        DIR* d = ::opendir(pasta_.c_str());
        if (!d) return;
        while (const dirent* e = ::readdir(d)) {
            if (e->d_name[0] == '.') continue;
            std::ifstream status(pasta_ + "/" + e->d_name + "/status");
            Fio lido;
            std::string linha;
            auto numero = [&] { return std::stoll(linha.substr(linha.find(':') + 1)); };
            while (std::getline(status, linha)) {
                if (linha.rfind("Name:", 0) == 0) lido.nome = linha.substr(linha.find_first_not_of(" \t", 5));
                if (linha.rfind("voluntary_ctxt_switches:", 0) == 0) lido.voluntarias = numero();
                if (linha.rfind("nonvoluntary_ctxt_switches:", 0) == 0) lido.involuntarias = numero();
            }
            if (lido.nome.empty()) continue;  // it ended while being read
            Fio& f = fios_[std::stol(e->d_name)];
            f.nome = lido.nome;
            f.voluntarias = std::max(f.voluntarias, lido.voluntarias);
            f.involuntarias = std::max(f.involuntarias, lido.involuntarias);
        }
        ::closedir(d);
    }
    const std::map<long, Fio>& fios() const { return fios_; }

private:
    std::string pasta_;
    std::map<long, Fio> fios_;
};

// Every kernel uevent on the machine while it lives, as the bundle's device monitors receive them.
class UeventsDaMaquina {
public:
    UeventsDaMaquina() {
        fd_ = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
        sockaddr_nl endereco{};
        endereco.nl_family = AF_NETLINK;
        endereco.nl_groups = 1;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0) return;
        notificador_.emplace(fd_, QSocketNotifier::Read);
        QObject::connect(&*notificador_, &QSocketNotifier::activated, [this] {
            char buf[8192];
            while (::recv(fd_, buf, sizeof buf, 0) > 0) ++contados;
        });
    }
    ~UeventsDaMaquina() {
        notificador_.reset();
        if (fd_ >= 0) ::close(fd_);
    }
    int contados = 0;

private:
    int fd_ = -1;
    std::optional<QSocketNotifier> notificador_;
};

struct Sessao {
    QTemporaryDir raiz;
    std::filesystem::path base{raiz.path().toStdString()};
    XvfbDeTeste x;
    BarramentoPrivado sessao, sistema;
    Pares pares;
    std::optional<ServidorDeAvisos> avisos;
    std::optional<WatcherDeTeste> watcher;
    QProcess nembra;

    // `executavel`: the bundle's, or the floor's.
    std::string abrir(const QString& executavel, bool comApp = false) {
        if (x.nome().empty()) return "Xvfb did not start";
        QProcessEnvironment ambiente = ambienteDoPacote(base, sessao, sistema);
        ambiente.insert("QT_QPA_PLATFORM", "xcb");
        ambiente.insert("DISPLAY", QString::fromStdString(x.nome()));
        {
            lumora::Preferencias prefs;
            if (comApp) {
                // Chosen and not running: the watch looks at the running apps all the time.
                prefs.gatilhos.inserir(lumora::Gatilho::app);
                prefs.apps.push_back({"org.example.Editor", "Editor"});
            }
            prepararPreferencias(base, prefs);
            // Started before, so nothing of a first start runs now, and the day's update check ran
            // an hour ago.
            plataforma::DefaultsEmPlist defaults(base / "config", "com.sorvane.nembra");
            defaults.gravarBooleano("olhoPosicionado", true);
            const double agora = plataforma::RelogioDoSistema().agora();
            defaults.gravar("atalaia.primeiroInicio", lumora::Valor(lumora::Data{agora - 7 * 86400}));
            defaults.gravar("atalaia.ultimaVerificacao", lumora::Valor(lumora::Data{agora - 3600}));
            defaults.gravar("sorvkit.relatorioDeErroVistoAte", lumora::Valor(lumora::Data{agora - 86400}));
        }
        pares.sessaoGnome(sessao.conectar("bench-sessao-gnome " + sessao.endereco()));
        avisos.emplace(sessao.conectar("bench-avisos " + sessao.endereco()));
        if (!avisos->abrir()) return "the notification server could not take its name";
        watcher.emplace(sessao, QStringLiteral("bench-watcher-sessao"));
        nembra.setProcessEnvironment(ambiente);
        nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (qEnvironmentVariableIsSet("NEMBRA_BENCH_UEVENTS")) {
            nembra.start(executavel, {});
        } else {
            // In a user and network namespace of its own, which the kernel sends no uevents to: the
            // window counts what the session does, not what the machine's devices do. The same ids
            // inside, so the bundle's caller checks see the host's calls as the user's own.
            nembra.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-user=%1").arg(::getuid()),
                                                     QStringLiteral("--map-group=%1").arg(::getgid()), QStringLiteral("--net"),
                                                     QStringLiteral("--"), executavel});
        }
        if (!nembra.waitForStarted()) return "the bundle did not start";
        if (!esperarAte([&] { return !watcher->registros.empty(); }, 30000)) return "the item was never registered";
        return {};
    }
    ~Sessao() { parar(nembra); }

    // A host reading the item that registered.
    std::unique_ptr<HostQueRele> host(HostDeTeste& painel) const {
        const auto& registro = watcher->registros.front();
        const bool soCaminho = registro.servico.startsWith(u'/');
        return std::make_unique<HostQueRele>(painel.conexao(), soCaminho ? registro.remetente : registro.servico,
                                             soCaminho ? registro.servico : QStringLiteral("/StatusNotifierItem"));
    }
};

// The bundle of this build, or another build's to compare with (NEMBRA_BENCH_EXECUTAVEL).
QString executavelDoNembra() {
    return qEnvironmentVariable("NEMBRA_BENCH_EXECUTAVEL", QStringLiteral(NEMBRA_EXECUTAVEL));
}

// The context switches of all threads of `pid` over a run of the event loop of `ms`, looked at
// often; and the threads that were not there before.
struct Trocas {
    double voluntarias = 0, involuntarias = 0, principal = 0, barramento = 0, novos = 0;
    double total() const { return voluntarias + involuntarias; }
};
Trocas medir(qint64 pid, int ms) {
    Fios fios(pid);
    fios.olhar();
    const std::map<long, Fios::Fio> antes = fios.fios();
    // A thread that lives for less than a look is missed: looks come often.
    QTimer olhada;
    QObject::connect(&olhada, &QTimer::timeout, [&] { fios.olhar(); });
    olhada.start(20);
    rodarLaco(ms);
    olhada.stop();
    rodarLaco(200);  // the host's last answers
    fios.olhar();
    Trocas t;
    for (const auto& [tid, f] : fios.fios()) {
        const auto a = antes.find(tid);
        const double v = static_cast<double>(f.voluntarias - (a != antes.end() ? a->second.voluntarias : 0));
        const double i = static_cast<double>(f.involuntarias - (a != antes.end() ? a->second.involuntarias : 0));
        t.voluntarias += v;
        t.involuntarias += i;
        if (tid == pid) t.principal += v + i;
        if (f.nome == "QDBusConnection") t.barramento += v + i;
        t.novos += a == antes.end();
        if (std::getenv("NEMBRA_BENCH_FIOS"))
            std::fprintf(stderr, "thread %ld %s%s: %.0f voluntary, %.0f involuntary\n", tid, f.nome.c_str(),
                         a == antes.end() ? " (new)" : "", v, i);
    }
    return t;
}

void BM_SessaoComHora(benchmark::State& st) {
    const int minutos = static_cast<int>(st.range(0));
    Sessao s;
    if (const std::string erro = s.abrir(executavelDoNembra(), st.range(1) == 1); !erro.empty()) {
        st.SkipWithError(erro.c_str());
        return;
    }
    HostDeTeste painel(s.sessao, QStringLiteral("bench-painel-sessao"));
    const auto host = s.host(painel);
    host->reler();  // what a panel does when an item registers

    // `nembra on 30m`: a tick at once, then one each minute of the remaining time. The window
    // starts a few seconds into the first minute and lasts whole minutes: one tick in each.
    const QDBusMessage r = painel.chamar(QStringLiteral("com.sorvane.nembra"), QStringLiteral("/com/sorvane/nembra"),
                                         QStringLiteral("com.sorvane.nembra.Controle"), QStringLiteral("Ligar"),
                                         {QVariant::fromValue(qlonglong(30 * 60))});
    if (r.type() != QDBusMessage::ReplyMessage) {
        st.SkipWithError(("the session did not start: " + r.errorMessage()).toStdString().c_str());
        return;
    }
    rodarLaco(5000);

    for (auto _ : st) {
        const int rotulosAntes = host->rotulos, chamadasAntes = host->chamadas, sinaisAntes = host->sinais;
        const auto avisosAntes = s.avisos->notificacoes().size();
        UeventsDaMaquina uevents;
        const Trocas t = medir(s.nembra.processId(), minutos * 60 * 1000);

        const double ticks = host->rotulos - rotulosAntes;
        const double chamadas = host->chamadas - chamadasAntes;
        const double escala = 5.0 / minutos;
        st.counters["minutos"] = minutos;
        st.counters["despertares"] = t.total();
        st.counters["despertares_por_minuto"] = t.total() / minutos;
        st.counters["voluntarios"] = t.voluntarias;
        st.counters["involuntarios"] = t.involuntarias;
        st.counters["fio_principal"] = t.principal;
        st.counters["fio_do_barramento"] = t.barramento;
        st.counters["fios_novos"] = t.novos;
        st.counters["ticks"] = ticks;
        st.counters["sinais"] = host->sinais - sinaisAntes;
        st.counters["chamadas_do_host"] = chamadas;
        st.counters["avisos"] = static_cast<double>(s.avisos->notificacoes().size() - avisosAntes);
        st.counters["uevents_na_maquina"] = uevents.contados;
        // Over five minutes: at most ticks + host calls + 5.
        st.counters["em_5_min"] = t.total() * escala;
        st.counters["meta_em_5_min"] = (ticks + chamadas) * escala + 5;
        st.counters["principal_em_5_min"] = t.principal * escala;
        st.counters["razao_a_meta"] = t.total() * escala / ((ticks + chamadas) * escala + 5);
        st.SetIterationTime(minutos * 60.0);
    }
    if (host->respondidas != host->chamadas) st.SkipWithError("the item left a host call unanswered");
}
// Three minutes by default; NEMBRA_BENCH_MINUTOS=5 for the whole five.
const int minutosDaJanela = std::getenv("NEMBRA_BENCH_MINUTOS") ? std::max(2, std::atoi(std::getenv("NEMBRA_BENCH_MINUTOS"))) : 3;
BENCHMARK(BM_SessaoComHora)
    ->ArgNames({"minutos", "app_escolhido"})
    ->Args({minutosDaJanela, 0})
    ->Args({minutosDaJanela, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// What one host call costs, idle, with no session: the bundle against the floor (a bare Qt tray
// icon, piso_bandeja), 20 GetAll half a second apart. QtDBus reads and writes the bus on a thread
// of its own, so a call wakes that thread and the main one.
void BM_ChamadaDoHost(benchmark::State& st) {
    constexpr int vezes = 20;
    std::map<std::string, Trocas> porChamada;
    for (auto _ : st) {
        for (const auto& [nome, executavel] : {std::pair{"nembra", executavelDoNembra()}, {"piso", QStringLiteral(NEMBRA_PISO)}}) {
            Sessao s;
            if (const std::string erro = s.abrir(executavel); !erro.empty()) {
                st.SkipWithError((std::string(nome) + ": " + erro).c_str());
                return;
            }
            HostDeTeste painel(s.sessao, QStringLiteral("bench-painel-chamada"));
            const auto host = s.host(painel);
            host->reler();
            rodarLaco(3000);  // settled
            QTimer chamada;
            QObject::connect(&chamada, &QTimer::timeout, [&] {
                if (host->chamadas <= vezes) host->reler();
            });
            chamada.start(500);
            Trocas t = medir(s.nembra.processId(), vezes * 500 + 300);
            if (host->respondidas != host->chamadas) {
                st.SkipWithError((std::string(nome) + ": a host call was left unanswered").c_str());
                return;
            }
            porChamada[nome] = t;
        }
    }
    for (const auto& [nome, t] : porChamada) {
        st.counters["despertares_por_chamada_" + nome] = t.total() / vezes;
        st.counters["principal_por_chamada_" + nome] = t.principal / vezes;
        st.counters["barramento_por_chamada_" + nome] = t.barramento / vezes;
    }
    st.counters["razao"] = porChamada["nembra"].total() / std::max(1.0, porChamada["piso"].total());
}
BENCHMARK(BM_ChamadaDoHost)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

#include "sessao_bench.moc"
