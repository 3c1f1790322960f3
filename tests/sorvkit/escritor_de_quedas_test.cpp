// SPDX-License-Identifier: GPL-3.0-or-later
// The crash-report writer in a child process that dies on purpose, and the next start's check.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>

#include "sorvkit/escritor_de_quedas.hpp"
#include "tests/sorvkit/suporte_dubles.hpp"

// Runs a helper program that dies by a signal, then reads the crash report left behind. iniciar
// starts it with a pipe on its standard output, sinalDoFim collects it and says which signal ended
// it, and relatorioUnico checks the report; they are called in that order, because the report is
// complete once the child is gone. The longest test goes on to the next start's check, which reads
// the same folder with a fake clock, fake alerts and fake links.
extern char** environ;

namespace fs = std::filesystem;
namespace S = sorvkit::Suporte;

namespace {

// A pid of -1 means that the child could not be started. The caller owns saida until sinalDoFim
// closes it.
struct Filho {
    pid_t pid = -1;
    int saida = -1;  // the child's standard output
};

// Starts the helper with the sanitizers' own handlers of fatal signals off, so that ours run.
Filho iniciar(const fs::path& pasta, const char* modo) {
    std::vector<std::string> ambiente;
    for (char** e = environ; *e != nullptr; ++e) {
        // Inherited options are left out so that the entries added below are the only ones of
        // their name.
        if (!std::string_view(*e).starts_with("ASAN_OPTIONS=") && !std::string_view(*e).starts_with("UBSAN_OPTIONS=")) {
            ambiente.emplace_back(*e);
        }
    }
    ambiente.emplace_back(
        "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0:"
        "allow_user_segv_handler=1:use_sigaltstack=0:detect_leaks=0");
    ambiente.emplace_back("UBSAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigill=0:handle_sigfpe=0:handle_abort=0");
    std::vector<char*> envp;
    // These pointers lead into the strings of ambiente, which must not grow or change from here
    // until the spawn.
    for (auto& a : ambiente) envp.push_back(a.data());
    envp.push_back(nullptr);

    int tubo[2];
    if (::pipe(tubo) != 0) return {};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // The actions run in the order added: the write end becomes standard output first, then both
    // original descriptors are closed in the child.
    posix_spawn_file_actions_adddup2(&acoes, tubo[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&acoes, tubo[0]);
    posix_spawn_file_actions_addclose(&acoes, tubo[1]);

    std::string programa = NEMBRA_QUEDA_PROPOSITAL;
    std::string p = pasta.string();
    std::string m = modo;
    char* argv[] = {programa.data(), p.data(), m.data(), nullptr};
    Filho f;
    // posix_spawn returns an error number, and the pid is not to be relied on after a failure, so
    // it is set back to -1.
    if (posix_spawn(&f.pid, programa.c_str(), &acoes, nullptr, argv, envp.data()) != 0) f.pid = -1;
    posix_spawn_file_actions_destroy(&acoes);
    ::close(tubo[1]);
    // With the parent's write end closed, a read from here reaches end of file if the child dies
    // early instead of blocking.
    f.saida = tubo[0];
    return f;
}

// The child's end: the signal that killed it, or 0 when it exited.
int sinalDoFim(const Filho& f) {
    int estado = 0;
    pid_t r;
    do {
        r = ::waitpid(f.pid, &estado, 0);
    } while (r < 0 && errno == EINTR);
    ::close(f.saida);
    if (r != f.pid) return -1;
    if (WIFSIGNALED(estado)) return WTERMSIG(estado);
    ADD_FAILURE() << "the child exited with status " << WEXITSTATUS(estado);
    return 0;
}

std::string lerTudo(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Sorted because a directory is read in no fixed order. A missing folder makes the iterator throw,
// which fails the calling test.
std::vector<fs::path> arquivosEm(const fs::path& pasta) {
    std::vector<fs::path> r;
    for (const auto& e : fs::directory_iterator(pasta)) r.push_back(e.path());
    std::sort(r.begin(), r.end());
    return r;
}

class EscritorNoFilho : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A folder that does not exist yet: the writer makes it at installation.
        pasta = fs::path(dir.path().toStdString()) / "estado" / "com.sorvane.nembra" / "DiagnosticReports";
    }

    // The one report left in the folder, checked for what every report holds.
    fs::path relatorioUnico(const char* sinal) {
        const auto arquivos = arquivosEm(pasta);
        EXPECT_EQ(arquivos.size(), 1u);
        if (arquivos.size() != 1) return {};
        const fs::path r = arquivos[0];
        EXPECT_TRUE(std::regex_match(r.filename().string(),
                                     std::regex(R"(queda_proposital-\d{4}-\d\d-\d\d-\d{6}\.ips)")))
            << r.filename();
        // The mask leaves the permission bits, so this asks for exactly 0600: nobody but the owner
        // may read a report.
        EXPECT_EQ(fs::status(r).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

        const std::string conteudo = lerTudo(r);
        const std::string primeira = conteudo.substr(0, conteudo.find('\n'));
        const auto cabecalho = nlohmann::json::parse(primeira, nullptr, false);
        EXPECT_TRUE(cabecalho.is_object()) << primeira;
        if (!cabecalho.is_object()) return r;
        EXPECT_EQ(cabecalho.value("bug_type", ""), "309");
        EXPECT_EQ(cabecalho.value("app_name", ""), "Nembra");
        EXPECT_EQ(cabecalho.value("app_version", ""), "1.0.0 (7)");
        EXPECT_EQ(cabecalho.value("os_version", ""), "Debian GNU/Linux 12.0.0");
        EXPECT_EQ(cabecalho.value("signal", ""), sinal);
        EXPECT_TRUE(std::regex_match(cabecalho.value("timestamp", ""),
                                     std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d\d [+-]\d{4})")))
            << cabecalho.value("timestamp", "");
        EXPECT_NE(conteudo.find(std::string("Signal: ") + sinal), std::string::npos);
        EXPECT_NE(conteudo.find("\nBacktrace:\n"), std::string::npos);
        // Frames of the program itself, by file name.
        EXPECT_NE(conteudo.find("queda_proposital(", conteudo.find("\nBacktrace:\n")), std::string::npos);
        EXPECT_NE(conteudo.find("\nBinary Images:\n"), std::string::npos);
        EXPECT_NE(conteudo.find("[stack]"), std::string::npos);  // the loaded-object map
        return r;
    }

    QTemporaryDir dir;
    fs::path pasta;
};

}  // namespace

TEST_F(EscritorNoFilho, ANullWriteLeavesAReportAndStillKillsWithSIGSEGV) {
    const Filho f = iniciar(pasta, "nulo");
    ASSERT_GT(f.pid, 0);
    EXPECT_EQ(sinalDoFim(f), SIGSEGV);
    EXPECT_EQ(fs::status(pasta).permissions() & fs::perms::all, fs::perms::owner_all);
    const fs::path r = relatorioUnico("SIGSEGV");
    ContextoDeTeste c;
    EXPECT_TRUE(S::eErro(r, c.pastas));
}

TEST_F(EscritorNoFilho, AnAbortLeavesAReportAndStillKillsWithSIGABRT) {
    const Filho f = iniciar(pasta, "abortar");
    ASSERT_GT(f.pid, 0);
    EXPECT_EQ(sinalDoFim(f), SIGABRT);
    relatorioUnico("SIGABRT");
}

TEST_F(EscritorNoFilho, KilledWithSIGSEGVThenTheNextStartOffersThatReportOnce) {
    ContextoDeTeste c;
    c.contexto.pastaDeRelatorios = pasta;
    c.contexto.executavel = fs::path("/opt/Nembra.app/Contents/MacOS/queda_proposital");
    lumora::DefaultsNaMemoria defaults;
    // The key as a previous start left it.
    defaults.gravar(S::chaveVistoAte, lumora::Valor(lumora::Data{c.relogio.agora() - 3600}));
    // The child runs on real time, so the fake clock moves to 5 seconds past it and the report
    // lies in the past for the check.
    c.relogio.definir(static_cast<double>(std::time(nullptr)) + 5);

    const Filho f = iniciar(pasta, "esperar");
    ASSERT_GT(f.pid, 0);
    char pronto[7] = {};
    // Blocks until the child has announced itself, so the signal is not sent before it is up. The
    // buffer's seventh byte stays zero and ends the text.
    ASSERT_EQ(::read(f.saida, pronto, 6), 6);
    EXPECT_STREQ(pronto, "pronto");
    ASSERT_EQ(::kill(f.pid, SIGSEGV), 0);
    EXPECT_EQ(sinalDoFim(f), SIGSEGV);
    const fs::path r = relatorioUnico("SIGSEGV");
    // A signal sent with kill carries the sender's process id, here the test's own.
    EXPECT_NE(lerTudo(r).find("Sender: " + std::to_string(::getpid())), std::string::npos);

    c.alertas.respostas = {0};
    c.urls.aplicativos = {{"mailto", "org.gnome.Evolution"}};
    S::verificarQuedaAnterior(defaults, c.contexto);
    QCoreApplication::processEvents();
    ASSERT_EQ(c.alertas.mostrados.size(), 1u);
    EXPECT_EQ(c.alertas.mostrados[0].mensagem, "O Nembra fechou inesperadamente da última vez.");
    EXPECT_EQ(c.gerenciador.revelados, std::vector<fs::path>{r});
    ASSERT_EQ(c.urls.abertos.size(), 1u);
    // The subject is "Nembra 1.0.0 (7)" percent-encoded: %20 for a space, %28 and %29 for the
    // parentheses.
    EXPECT_TRUE(c.urls.abertos[0].starts_with("mailto:suporte@sorvane.com?subject=Nembra%201.0.0%20%287%29"));

    c.relogio.avancar(60);
    // The same defaults are passed again: what the first check stored there keeps this report from
    // being offered a second time.
    S::verificarQuedaAnterior(defaults, c.contexto);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.alertas.mostrados.size(), 1u);
}

TEST_F(EscritorNoFilho, InstallationFailsWhenTheFolderCannotBeMade) {
    const fs::path arquivo = fs::path(dir.path().toStdString()) / "arquivo";
    // A regular file stands where a parent folder is needed, so creation fails whatever rights the
    // user has. The temporary stream closes the file at the end of the statement.
    std::ofstream(arquivo) << "x";
    const sorvkit::Informacoes info{"Nembra", "1", "1", "Linux", "?", "x86_64", "en"};
    EXPECT_FALSE(sorvkit::EscritorDeQuedas::instalar(arquivo / "DiagnosticReports", "Nembra", info));
}
