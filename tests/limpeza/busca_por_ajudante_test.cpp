// SPDX-License-Identifier: GPL-3.0-or-later
// The updater's fetch through the bundle's helper program: the real helper against a feed on
// loopback, and helpers that misbehave.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "plataforma/linux/atualizacoes/busca_por_ajudante.hpp"
#include "tests/limpeza/feed_a_gotas.hpp"
#include "tests/limpeza/servidor_de_feed.hpp"
#include "tests/support/laco_de_eventos.hpp"

using plataforma::BuscaPorAjudante;
using plataforma::RespostaDaBusca;

namespace {

// One fetch, waited for; the answer never comes from inside the call.
RespostaDaBusca buscar(BuscaPorAjudante& busca, const std::string& url) {
    // Filled by the callback below, so an empty value means no answer yet, and a filled one lets a
    // second answer be noticed.
    std::optional<RespostaDaBusca> resposta;
    busca.buscar(url, [&](const RespostaDaBusca& r) {
        EXPECT_FALSE(resposta) << "answered twice";
        resposta = r;
    });
    EXPECT_FALSE(resposta);
    EXPECT_TRUE(esperarAte([&] { return resposta.has_value(); }, 20000)) << url;
    // The expectation above does not stop the test when the wait runs out, so an unanswered fetch
    // hands back a default answer instead of reading an empty optional.
    return resposta.value_or(RespostaDaBusca{});
}

// A shell script standing in for the helper.
std::filesystem::path roteiro(const QTemporaryDir& pasta, const char* nome, const std::string& corpo) {
    const std::filesystem::path caminho = std::filesystem::path(pasta.path().toStdString()) / nome;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // script is whole on disk before anything runs it.
    std::ofstream(caminho) << "#!/bin/sh\n" << corpo << "\n";
    // A file made by a stream has no execute bit, and without it the script could not be started
    // as a program.
    std::filesystem::permissions(caminho, std::filesystem::perms::owner_all);
    return caminho;
}

// Whether a process is over: gone, or a zombie its new parent has not reaped.
bool acabou(pid_t pid) {
    // The state letter follows the program's name, which stands in parentheses and may itself hold
    // spaces or a ')', so the search goes from the end. In "4242 (sh) Z" the last ')' is at 8 and
    // the state at 10. A line too short to hold a state counts as over.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string linha;
    if (!std::getline(stat, linha)) return true;
    const auto fecha = linha.rfind(')');
    return fecha == std::string::npos || linha.size() < fecha + 3 || linha[fecha + 2] == 'Z' || linha[fecha + 2] == 'X';
}

}  // namespace

// The helper's own deadline covers the whole answer: a server that sends a byte now and then
// never lets a timeout between bytes run out.
TEST(BuscaPorAjudante, ATricklingServerMeetsTheHelpersOwnDeadline) {
    using namespace std::chrono_literals;
    // A byte every 100 ms gives about 15 in the 1500 ms allowed. The 1000000 bytes announced are
    // below the limit of 1 << 20 (1048576), so size cannot be what ends this fetch.
    FeedAGotas servidor(100ms);
    BuscaPorAjudante busca(NEMBRA_AJUDANTE_DE_BUSCA, 1 << 20, 1500);
    const auto r = buscar(busca, servidor.endereco());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.erro, "no whole answer within 1500 ms");
}

// A helper never outlives the app that started it, however the app ends.
TEST(BuscaPorAjudante, TheHelperEndsWithTheAppThatStartedIt) {
    using namespace std::chrono_literals;
    struct Caso {
        const char* nome;
        QString paiNomeado;  // the parent the helper's environment names; "$$" is the shell that starts it
        bool matarOPai;
    };
    // In the first case the helper's real parent is named and then killed. In the second the named
    // parent, 1, is not the shell that started it, which is how a helper sees an app that ended
    // before it could look; nothing is killed there.
    const Caso casos[] = {
        {"the app killed with -9 while it fetches", QStringLiteral("$$"), true},
        {"the app gone before the helper looked", QStringLiteral("1"), false},
    };
    for (const auto& c : casos) {
        FeedAGotas servidor(200ms);
        QProcess pai;
        // The shell plays the app: it starts the helper in the background with the variable set
        // for it alone, prints the helper's pid from $! and stays in `wait` as its living parent.
        pai.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("%1=%2 '%3' '%4' 1048576 600000 & echo $!; wait")
                                             .arg(QString::fromLatin1(BuscaPorAjudante::variavelDoPai), c.paiNomeado,
                                                  QStringLiteral(NEMBRA_AJUDANTE_DE_BUSCA),
                                                  QString::fromStdString(servidor.endereco()))});
        ASSERT_TRUE(pai.waitForStarted()) << c.nome;
        ASSERT_TRUE(esperarAte([&] { return pai.canReadLine(); }, 10000)) << c.nome;
        // Text that is no number becomes 0, which the next check stops: given to kill() further
        // down, 0 would signal the test's own process group.
        const pid_t ajudante = pai.readLine().trimmed().toInt();
        ASSERT_GT(ajudante, 0) << c.nome;
        // Killing only once the server is feeding a client puts the helper in the middle of its
        // transfer. SIGKILL leaves the shell no chance to pass anything on to it.
        if (c.matarOPai) {
            ASSERT_TRUE(esperarAte([&] { return servidor.servindo(); }, 10000)) << c.nome << ": the helper never asked";
            pai.kill();
            pai.waitForFinished(5000);
        }
        EXPECT_TRUE(esperarAte([&] { return acabou(ajudante); }, 5000)) << c.nome << ": the helper outlived its app";
        // The helper is not a child of this process, so destroying `pai` would not end it; after a
        // failed case it is killed here by pid.
        if (!acabou(ajudante)) ::kill(ajudante, SIGKILL);
        pai.kill();
        pai.waitForFinished(5000);
    }

    // The app names itself to the helpers it starts.
    QTemporaryDir pasta;
    // This script answers with the variable's value as the body, so the body must be this
    // process's pid. The doubled backslash leaves the \n for the shell's printf to turn into the
    // line end after the status.
    BuscaPorAjudante busca(roteiro(pasta, "qual-pai", std::string("printf 'ok 200\\n%s' \"$") +
                                                          BuscaPorAjudante::variavelDoPai + "\""));
    EXPECT_EQ(buscar(busca, "https://sorvane.com/feed.json").corpo, std::to_string(::getpid()));
}

TEST(BuscaPorAjudante, TheHelperFetchesWithinTheRules) {
    ServidorDeFeed servidor;
    // The body holds a blank line and more text after it, so an answer cut or parsed at a blank
    // line would show.
    servidor.resposta = ServidorDeFeed::http(200, "{\"versao\": \"2\"}\n\nnot a header");
    servidor.outras = [](const QByteArray& caminho) -> QByteArray {
        if (caminho == "/falta") return ServidorDeFeed::http(404, "no");
        if (caminho == "/grande") return ServidorDeFeed::http(200, QByteArray(5000, 'x'));
        return {};
    };
    // With 1000 bytes allowed, the 5000 of /grande are too many although its status is 200.
    BuscaPorAjudante busca(NEMBRA_AJUDANTE_DE_BUSCA, 1000);

    const auto ok = buscar(busca, servidor.endereco().toStdString());
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.corpo, "{\"versao\": \"2\"}\n\nnot a header");  // the body byte for byte

    const auto falta = buscar(busca, servidor.endereco("/falta").toStdString());
    EXPECT_FALSE(falta.ok);
    EXPECT_EQ(falta.status, 404);
    EXPECT_FALSE(falta.erro.empty());
    EXPECT_FALSE(buscar(busca, servidor.endereco("/grande").toStdString()).ok);

    // Plain http was accepted for the loopback server above; for another host it is refused before
    // any fetch, and the error repeats the address.
    const auto recusada = buscar(busca, "http://sorvane.com/feed.json");
    EXPECT_FALSE(recusada.ok);
    EXPECT_EQ(recusada.erro, "refused address: http://sorvane.com/feed.json");
    EXPECT_EQ(servidor.pedidos, 3);
}

TEST(BuscaPorAjudante, AHelperThatMisbehavesIsAFailureAndIsEnded) {
    QTemporaryDir pasta;
    struct Caso {
        std::filesystem::path programa;
        int tempoLimite;
        std::string erro;
    };
    // `exec` puts yes and sleep in the shell's own process, so ending the helper ends them too.
    // Only "pendura" has a short limit; the others get 30000 ms so that their own fault is what is
    // reported. "cai" writes a valid first line, yet its exit status decides.
    const std::vector<Caso> casos{
        {roteiro(pasta, "enche", "exec yes"), 30000, "answer larger than 1000 bytes"},
        {roteiro(pasta, "pendura", "exec sleep 60"), 200, "the fetch helper took too long"},
        {roteiro(pasta, "cai", "echo 'ok 200'; exit 3"), 30000, "the fetch helper ended with status 3"},
        {roteiro(pasta, "mudo", "exit 0"), 30000, "the fetch helper gave no answer"},
        {std::filesystem::path(pasta.path().toStdString()) / "nao-existe", 30000, "the fetch helper did not start"},
    };
    for (const auto& c : casos) {
        BuscaPorAjudante busca(c.programa, 1000, c.tempoLimite);
        const auto r = buscar(busca, "https://sorvane.com/feed.json");
        EXPECT_FALSE(r.ok) << c.programa;
        EXPECT_EQ(r.erro, c.erro) << c.programa;
    }
}

TEST(BuscaPorAjudante, ReadsTheHelpersAnswer) {
    struct Caso {
        std::string saida;
        RespostaDaBusca esperada;
    };
    // The first line needs its line end: "ok 200" without one is no answer, while "ok 204\n" is a
    // good one with an empty body. An error line with no text after the status reads as "failed".
    const std::vector<Caso> casos{
        {"ok 200\n{}", {true, 200, "{}", ""}},
        {"ok 204\n", {true, 204, "", ""}},
        {"erro 0 refused address: x\n", {false, 0, "", "refused address: x"}},
        {"erro 503\n", {false, 503, "", "failed"}},
        {"ok 200", {false, 0, "", "the fetch helper gave no answer"}},
        {"", {false, 0, "", "the fetch helper gave no answer"}},
        {"talvez 200\nx", {false, 0, "", "the fetch helper's answer is not understood"}},
        {"ok duzentos\nx", {false, 0, "", "the fetch helper's answer is not understood"}},
    };
    for (const auto& c : casos) EXPECT_EQ(BuscaPorAjudante::ler(c.saida), c.esperada) << c.saida;
}

TEST(BuscaPorAjudante, NothingIsAnsweredOnceTheFetchIsGone) {
    QTemporaryDir pasta;
    bool chamado = false;
    {
        // The inner scope destroys the fetch while the script still sleeps.
        BuscaPorAjudante busca(roteiro(pasta, "lento", "sleep 1; echo 'ok 200'"));
        busca.buscar("https://sorvane.com/feed.json", [&](const RespostaDaBusca&) { chamado = true; });
    }
    // The script would answer after one second, so 1500 ms of event loop gives a late answer time
    // to arrive and be caught.
    rodarLaco(1500);
    EXPECT_FALSE(chamado);
}

TEST(BuscaPorAjudante, OnlyTheHelperLinksTheNetwork) {
    // ldd also lists libraries reached through other libraries, so an indirect link to the network
    // would show as well.
    auto bibliotecas = [](const char* programa) {
        QProcess ldd;
        ldd.start(QStringLiteral("ldd"), {QString::fromUtf8(programa)});
        EXPECT_TRUE(ldd.waitForFinished(20000));
        return QString::fromUtf8(ldd.readAllStandardOutput());
    };
    const QString doApp = bibliotecas(NEMBRA_EXECUTAVEL);
    // Finding Qt's core first proves that ldd gave a real listing; with empty output the absence
    // checked next would hold for nothing.
    ASSERT_TRUE(doApp.contains(u"libQt6Core")) << doApp.toStdString();
    EXPECT_FALSE(doApp.contains(u"libQt6Network")) << doApp.toStdString();
    EXPECT_TRUE(bibliotecas(NEMBRA_AJUDANTE_DE_BUSCA).contains(u"libQt6Network"));
}
