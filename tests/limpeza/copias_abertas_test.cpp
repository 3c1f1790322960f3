// Real copies of a bundle as separate processes: found through /proc, signalled through pidfds,
// and closed by the copy that starts last.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <thread>

#include "plataforma/linux/aplicativos_abertos_proc.hpp"
#include "tests/limpeza/processos.hpp"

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

TEST_F(CopiasAbertas, TheCopyThatStartsLastClosesTheOthersAndNothingElse) {
    const std::string id = identificadorUnico("fechar");
    const fs::path pacoteDoApp = pacote("instalado", id);
    auto antiga = abrir(pacoteDoApp);
    ASSERT_EQ(antiga->linha(10s), "pronto");
    auto outroApp = abrir(pacote("outro", id + ".outro"));
    ASSERT_EQ(outroApp->linha(10s), "pronto");

    // Another bundle with the same identifier counts as a copy too.
    const auto inicio = Filho::Relogio::now();
    auto nova = abrir(pacote("baixado", id));
    ASSERT_EQ(nova->linha(10s), "pronto");
    EXPECT_LT(Filho::Relogio::now() - inicio, 2500ms);  // no forced quit needed
    EXPECT_TRUE(terminouPorSinal(antiga->fim(2s), SIGTERM));
    EXPECT_FALSE(nova->fim(0ms).has_value());
    EXPECT_FALSE(outroApp->fim(0ms).has_value());
}

TEST_F(CopiasAbertas, ACopyThatIgnoresTheRequestIsForcedAfterTheWait) {
    const std::string id = identificadorUnico("teimosa");
    auto teimosa = abrir(pacote("a", id), {"teimosa"});
    ASSERT_EQ(teimosa->linha(10s), "pronto");

    const auto inicio = Filho::Relogio::now();
    auto nova = abrir(pacote("b", id));
    ASSERT_EQ(nova->linha(15s), "pronto");
    const auto espera = Filho::Relogio::now() - inicio;
    EXPECT_GE(espera, 2900ms);
    EXPECT_LT(espera, 8s);
    EXPECT_TRUE(terminouPorSinal(teimosa->fim(2s), SIGKILL));
}

TEST_F(CopiasAbertas, AMarkedTestRunClosesNothing) {
    const std::string id = identificadorUnico("prova");
    auto antiga = abrir(pacote("a", id));
    ASSERT_EQ(antiga->linha(10s), "pronto");
    auto nova = abrir(pacote("b", id), {}, {"NEMBRA_AUTOTEST_RUN="});
    ASSERT_EQ(nova->linha(10s), "pronto");
    EXPECT_FALSE(antiga->fim(300ms).has_value());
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
