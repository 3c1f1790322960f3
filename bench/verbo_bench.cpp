// SPDX-License-Identifier: GPL-3.0-or-later
// A verb as a status bar or a shortcut runs it: `status` and `toggle` through the light command
// (what /usr/bin/nembra leads to) and through the bundle's executable, against `dbus-send` of the
// same call, each a fresh process, interleaved, against the real release bundle on a private
// session bus (the gnome-session stand-in holds the machine). Reports the medians of 50 runs and
// the light command's ratio to dbus-send.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"

namespace {

double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// One run of a program to its end, output to /dev/null; milliseconds, or a negative number when
// it failed.
double cronometrar(const std::vector<std::string>& comando, const std::vector<std::string>& ambiente) {
    std::vector<char*> argv, envp;
    for (const auto& a : comando) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : ambiente) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 1, "/dev/null", O_WRONLY, 0);
    const auto inicio = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int r = ::posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    if (r != 0) return -1;
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    const auto fim = std::chrono::steady_clock::now();
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return -1;
    return std::chrono::duration<double, std::milli>(fim - inicio).count();
}

struct Sessao {
    QTemporaryDir raiz;
    std::filesystem::path base{raiz.path().toStdString()};
    BarramentoPrivado sessao, sistema;
    Pares pares;
    QProcessEnvironment ambiente;
    QProcess nembra;
    std::vector<std::string> variaveis;

    bool abrir() {
        ambiente = ambienteDoPacote(base, sessao, sistema);
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        lumora::Preferencias prefs;
        prefs.avisar = false;
        prepararPreferencias(base, prefs);
        pares.sessaoGnome(sessao.conectar("bench-sessao-gnome " + sessao.endereco()));
        for (const auto& v : ambiente.toStringList()) variaveis.push_back(v.toStdString());
        nembra.setProcessEnvironment(ambiente);
        nembra.start(NEMBRA_EXECUTAVEL, {});
        const auto olhar = sessao.conectar("bench-olhar " + sessao.endereco());
        return nembra.waitForStarted() &&
               esperarAte([&] { return olhar.interface()->isServiceRegistered("com.sorvane.nembra").value(); }, 30000);
    }
    ~Sessao() {
        nembra.terminate();
        if (!nembra.waitForFinished(20000)) nembra.kill();
    }
};

void comparar(benchmark::State& st, const std::string& verbo, const std::string& metodo, const std::string& argumento) {
    Sessao s;
    if (!s.abrir()) {
        st.SkipWithError("the bundle never took its name");
        return;
    }
    std::vector<std::string> dbusSend{"dbus-send", "--session", "--print-reply", "--dest=com.sorvane.nembra",
                                      "/com/sorvane/nembra", metodo};
    if (!argumento.empty()) dbusSend.push_back(argumento);
    const std::vector<std::vector<std::string>> comandos{
        {NEMBRA_COMANDO, verbo}, {NEMBRA_EXECUTAVEL, verbo}, dbusSend};
    std::vector<std::vector<double>> tempos(comandos.size());
    for (auto _ : st) {
        for (int vez = 0; vez < 50; ++vez) {
            for (std::size_t i = 0; i < comandos.size(); ++i) {
                const double ms = cronometrar(comandos[i], s.variaveis);
                if (ms < 0) {
                    st.SkipWithError(("this run failed: " + comandos[i][0]).c_str());
                    return;
                }
                tempos[i].push_back(ms);
            }
        }
        st.SetIterationTime(mediana(tempos[0]) / 1e3);
    }
    st.counters["comando_ms_mediana"] = mediana(tempos[0]);
    st.counters["aplicativo_ms_mediana"] = mediana(tempos[1]);
    st.counters["dbus_send_ms_mediana"] = mediana(tempos[2]);
    st.counters["razao_comando_dbus_send"] = mediana(tempos[0]) / mediana(tempos[2]);
    st.counters["razao_aplicativo_dbus_send"] = mediana(tempos[1]) / mediana(tempos[2]);
}

void BM_StatusContraDbusSend(benchmark::State& st) {
    comparar(st, "status", "org.freedesktop.DBus.Properties.GetAll", "string:com.sorvane.nembra.Controle");
}
BENCHMARK(BM_StatusContraDbusSend)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// Each toggle waits for the lock's verdict, the same for all three.
void BM_ToggleContraDbusSend(benchmark::State& st) {
    comparar(st, "toggle", "com.sorvane.nembra.Controle.Alternar", "");
}
BENCHMARK(BM_ToggleContraDbusSend)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
