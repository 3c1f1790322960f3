// SPDX-License-Identifier: GPL-3.0-or-later
// Real copies of a bundle as separate processes: found through /proc and signalled through
// pidfds (what the uninstaller closes), and the session's one copy on a private session bus.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QTemporaryDir>
#include <fstream>
#include <sstream>
#include <thread>

#include "plataforma/linux/aplicativos/aplicativos_abertos_proc.hpp"
#include "tests/limpeza/processos.hpp"
#include "tests/support/barramento_privado.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

std::string identificadorUnico(const char* qual) {
    return "com.sorvane.teste." + std::string(qual) + ".p" + std::to_string(getpid());
}

class CopiasAbertas : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    fs::path raiz{pasta.path().toStdString()};

    fs::path pacote(const std::string& nome, const std::string& identificador) {
        return montarPacote(raiz / nome, "Prova", identificador, NEMBRA_COPIA_DE_PROVA);
    }
    static std::string programa(const fs::path& pacote) { return (pacote / "Contents/MacOS/Prova").string(); }
    std::unique_ptr<Filho> abrir(const fs::path& pacote, std::vector<std::string> args = {},
                                 std::vector<std::string> extras = {}) {
        return std::make_unique<Filho>(programa(pacote), std::move(args), ambienteDeFilho(raiz, std::move(extras)));
    }
};

// The same copies on a session bus of the test's own.
class CopiasNaSessao : public CopiasAbertas {
protected:
    BarramentoPrivado sessao;
    QDBusConnection olhar = sessao.conectar(QStringLiteral("olhar-%1").arg(++vez));
    static inline int vez = 0;

    void TearDown() override { QDBusConnection::disconnectFromBus(olhar.name()); }

    std::unique_ptr<Filho> abrirNaSessao(const fs::path& pacote, std::vector<std::string> extras = {}) {
        extras.push_back("DBUS_SESSION_BUS_ADDRESS=" + sessao.endereco().toStdString());
        return abrir(pacote, {}, std::move(extras));
    }
    // The pid of the name's owner, 0 when it has none.
    uint dono(const std::string& id) {
        const auto unico = olhar.interface()->serviceOwner(QString::fromStdString(id));
        if (!unico.isValid()) return 0;
        return olhar.interface()->servicePid(unico.value()).value();
    }
};

// A line of /proc/PID/status.
std::string campoDoStatus(pid_t pid, const std::string& campo) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string linha;
    while (std::getline(status, linha)) {
        if (linha.rfind(campo + ":", 0) == 0) return linha.substr(campo.size() + 1);
    }
    return {};
}

// Whether a SIGTERM waits in the process's shared pending set (a stopped process keeps it there).
bool temSigtermPendente(pid_t pid) {
    const std::string mascara = campoDoStatus(pid, "ShdPnd");
    return !mascara.empty() && (std::stoull(mascara, nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
}

// User and system time of a process so far, in clock ticks.
long long tempoDeCpu(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string texto((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream campos(texto.substr(texto.rfind(')') + 2));
    std::string campo;
    long long utime = 0, stime = 0;
    for (int i = 3; campos >> campo; ++i) {
        if (i == 14) utime = std::stoll(campo);
        if (i == 15) {
            stime = std::stoll(campo);
            break;
        }
    }
    return utime + stime;
}

bool ate(const std::function<bool()>& condicao, std::chrono::milliseconds limite) {
    const auto fim = Filho::Relogio::now() + limite;
    while (!condicao()) {
        if (Filho::Relogio::now() >= fim) return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

bool terminouPorSinal(const std::optional<int>& estado, int sinal) {
    return estado && WIFSIGNALED(*estado) && WTERMSIG(*estado) == sinal;
}

}  // namespace

TEST_F(CopiasAbertas, TheAdapterFindsTheCopiesOfOneIdentifierAndSignalsThroughPidfds) {
    const std::string id = identificadorUnico("achar");
    const fs::path meu = pacote("a", id);
    const fs::path outro = pacote("b", id + ".outro");
    // Marked as a test run, the copies leave each other running.
    auto primeira = abrir(meu, {}, {"PROVA="});
    auto segunda = abrir(pacote("c", id), {}, {"PROVA="});
    auto alheia = abrir(outro, {}, {"PROVA="});
    for (auto* f : {primeira.get(), segunda.get(), alheia.get()}) ASSERT_EQ(f->linha(10s), "pronto");

    plataforma::AplicativosAbertosProc abertos;
    auto achados = abertos.comIdentificador(id);
    ASSERT_EQ(achados.size(), 2u);
    std::vector<pid_t> esperados{primeira->pid(), segunda->pid()};
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(achados[0]->processo(), esperados[0]);
    EXPECT_EQ(achados[1]->processo(), esperados[1]);
    EXPECT_TRUE(abertos.comIdentificador("com.sorvane.teste.ninguem").empty());
    EXPECT_TRUE(abertos.comIdentificador("").empty());

    EXPECT_FALSE(achados[0]->terminou());
    EXPECT_TRUE(achados[0]->terminar());
    // The pidfd turns readable once the process is gone, before anyone reaps it.
    for (int i = 0; i < 200 && !achados[0]->terminou(); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(achados[0]->terminou());
    Filho& morta = achados[0]->processo() == primeira->pid() ? *primeira : *segunda;
    EXPECT_TRUE(terminouPorSinal(morta.fim(5s), SIGTERM));
    // Reaped, its pid may go to anyone: the pinned handle reaches nothing any more.
    EXPECT_FALSE(achados[0]->terminar());
    EXPECT_FALSE(achados[0]->forcarTermino());

    EXPECT_TRUE(achados[1]->forcarTermino());
    Filho& forcada = achados[1]->processo() == primeira->pid() ? *primeira : *segunda;
    EXPECT_TRUE(terminouPorSinal(forcada.fim(5s), SIGKILL));
    EXPECT_FALSE(alheia->fim(0ms).has_value());
}

TEST_F(CopiasNaSessao, ACopyOfAnotherBundleThatDoesNotQuitIsForcedAfterTheWaitAndNoCpuIsBurnt) {
    const std::string id = identificadorUnico("parada");
    auto velha = abrirNaSessao(pacote("a", id));
    ASSERT_EQ(velha->linha(10s), "pronto");
    ASSERT_EQ(dono(id), static_cast<uint>(velha->pid()));
    // Stopped, it keeps the name and cannot act on the request.
    ASSERT_EQ(::kill(velha->pid(), SIGSTOP), 0);

    auto nova = abrirNaSessao(pacote("b", id));
    ASSERT_TRUE(ate([&] { return temSigtermPendente(velha->pid()); }, 20s)) << "no request to quit";
    const auto pedido = Filho::Relogio::now();
    const long long cpuNoPedido = tempoDeCpu(nova->pid());
    ASSERT_EQ(nova->linha(20s), "pronto");
    const auto espera = Filho::Relogio::now() - pedido;
    const long long cpuDaEspera = tempoDeCpu(nova->pid()) - cpuNoPedido;
    EXPECT_GE(espera, 2900ms);
    EXPECT_TRUE(terminouPorSinal(velha->fim(5s), SIGKILL));
    EXPECT_EQ(dono(id), static_cast<uint>(nova->pid()));
    // Three seconds of waiting on the event loop, not in a busy loop.
    EXPECT_LT(cpuDaEspera, ::sysconf(_SC_CLK_TCK) / 2) << "ticks spent while waiting";
}

TEST_F(CopiasNaSessao, ACopyAskedToQuitWhileItWaitsQuitsAtOnceAndClosesNothing) {
    const std::string id = identificadorUnico("pedida");
    auto velha = abrirNaSessao(pacote("a", id));
    ASSERT_EQ(velha->linha(10s), "pronto");
    ASSERT_EQ(::kill(velha->pid(), SIGSTOP), 0);

    auto nova = abrirNaSessao(pacote("b", id));
    ASSERT_TRUE(ate([&] { return temSigtermPendente(velha->pid()); }, 20s)) << "no request to quit";
    ASSERT_EQ(::kill(nova->pid(), SIGTERM), 0);
    // Had it gone on waiting, it would force the old copy once its three seconds are up.
    const auto fim = nova->fim(10s);
    ASSERT_TRUE(fim.has_value()) << "still waiting";
    EXPECT_TRUE(WIFEXITED(*fim) && WEXITSTATUS(*fim) == 0) << *fim;
    EXPECT_EQ(nova->linha(0ms), std::nullopt);
    // It ended before the old copy's time was up: nothing was forced.
    EXPECT_FALSE(velha->fim(0ms).has_value());
    EXPECT_EQ(dono(id), static_cast<uint>(velha->pid()));
    ::kill(velha->pid(), SIGCONT);
    EXPECT_TRUE(terminouPorSinal(velha->fim(5s), SIGTERM));
}

TEST_F(CopiasNaSessao, ANameHeldByAnotherProgramIsLeftAlone) {
    const std::string id = identificadorUnico("alheio");
    // This test program owns the name: it lies in no bundle.
    ASSERT_EQ(olhar.interface()->registerService(QString::fromStdString(id)).value(),
              QDBusConnectionInterface::ServiceRegistered);
    auto copia = abrirNaSessao(pacote("a", id));
    ASSERT_EQ(copia->linha(10s), "pronto");
    EXPECT_EQ(dono(id), static_cast<uint>(::getpid()));
}

TEST_F(CopiasNaSessao, AMarkedTestRunClosesNothingAndHandsNothingOver) {
    const std::string id = identificadorUnico("prova");
    const fs::path a = pacote("a", id);
    auto antiga = abrirNaSessao(a);
    ASSERT_EQ(antiga->linha(10s), "pronto");
    auto outra = abrirNaSessao(pacote("b", id), {"NEMBRA_AUTOTEST_RUN="});
    ASSERT_EQ(outra->linha(10s), "pronto");
    auto mesma = abrirNaSessao(a, {"X_PROVA="});
    ASSERT_EQ(mesma->linha(10s), "pronto");
    EXPECT_FALSE(antiga->fim(300ms).has_value());
    EXPECT_EQ(dono(id), static_cast<uint>(antiga->pid()));
}

TEST_F(CopiasNaSessao, ACopyOfTheSameBundleThatDoesNotAnswerIsClosedLikeAnOlderOne) {
    const std::string id = identificadorUnico("presa");
    const fs::path a = pacote("a", id);
    auto presa = abrirNaSessao(a);
    ASSERT_EQ(presa->linha(10s), "pronto");
    ASSERT_EQ(::kill(presa->pid(), SIGSTOP), 0);

    auto nova = abrirNaSessao(a);
    // The time the hung copy gets to answer, then the time it gets to quit.
    ASSERT_EQ(nova->linha(40s), "pronto");
    EXPECT_TRUE(terminouPorSinal(presa->fim(5s), SIGKILL));
    EXPECT_EQ(dono(id), static_cast<uint>(nova->pid()));
}

// A status bar's `watch`, or a verb waiting for the copy it started, is the bundle's command
// line: a copy starting up must not take it for an older copy and close it.
TEST_F(CopiasAbertas, TheCommandLineIsNoCopy) {
    const std::string id = identificadorUnico("verbo");
    const fs::path p = pacote("a", id);
    auto copia = abrir(p, {}, {"PROVA="});
    auto vigia = abrir(p, {"watch", "--waybar"}, {"PROVA="});
    auto ligar = abrir(p, {"on", "30m"}, {"PROVA="});
    for (auto* f : {copia.get(), vigia.get(), ligar.get()}) ASSERT_EQ(f->linha(10s), "pronto");

    plataforma::AplicativosAbertosProc abertos;
    const auto achados = abertos.comIdentificador(id);
    ASSERT_EQ(achados.size(), 1u);
    EXPECT_EQ(achados[0]->processo(), copia->pid());
}
