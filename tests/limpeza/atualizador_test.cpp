// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QUrl>
#include <atomic>
#include <deque>
#include <thread>

#include "plataforma/linux/aplicativos/lancamento.hpp"
#include "plataforma/linux/atualizacoes/atualizador_atalaia.hpp"
#include "plataforma/linux/atualizacoes/busca_qt.hpp"
#include "tests/limpeza/duplos.hpp"
#include "tests/limpeza/servidor_de_feed.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/relogio_de_teste.hpp"

namespace L = plataforma::Lancamento;
using plataforma::AtualizadorAtalaia;
using plataforma::RespostaDaBusca;

// Checks the updater from its rules up to the network: comparing versions, reading the feed
// document, deciding when to check and what to show, and fetching over HTTP. In the Atalaia
// fixture a check starts from the timer or by hand, goes to a fetch the test answers itself, and
// ends in a delegate call, a window or a log line. The doubles write to one shared registro, so
// the order of calls across them can be compared. The last check must be made old before an
// updater is started, or no scheduled fetch comes soon. The final tests use the real fetcher
// against servers on loopback.
TEST(Lancamento, VersionsCompareByNumbers) {
    struct Caso {
        const char *a, *b;
        // Empty when either version cannot be read, which is different from 0, meaning equal.
        std::optional<int> c;
    };
    // Parts are compared as numbers and missing ones count as zero: 1.10 is above 1.9 because 10 >
    // 9, and 1.2 equals 1.2.0. An empty part, a sign, a space or a letter makes the whole version
    // unreadable.
    const std::vector<Caso> casos{
        {"1.0.0", "1.0.0", 0}, {"1.2", "1.2.0", 0},  {"1.10", "1.9", 1},   {"1.9.9", "2", -1},
        {"10.0.3", "9.99", 1}, {"0.0.1", "0", 1},    {"007", "7", 0},      {"1.x", "1", std::nullopt},
        {"", "1", std::nullopt}, {"1..2", "1", std::nullopt}, {"1.", "1", std::nullopt}, {"-1", "1", std::nullopt},
        {"1.2b", "1.2", std::nullopt}, {" 1", "1", std::nullopt},
    };
    for (const auto& c : casos) EXPECT_EQ(L::comparar(c.a, c.b), c.c) << c.a << " vs " << c.b;

    const L::Dados l{"1.2.0", "7", "", "https://x"};
    // The version decides first: 1.2.0 wins over 1.1.9 even though the installed build is 99 and
    // the offered one is 7. The build only breaks a tie, and an equal build is not newer.
    EXPECT_TRUE(L::maisNovo(l, "1.1.9", "99"));
    EXPECT_TRUE(L::maisNovo(l, "1.2", "6"));   // same version, newer build
    EXPECT_FALSE(L::maisNovo(l, "1.2.0", "7"));
    EXPECT_FALSE(L::maisNovo(l, "1.2.0", "8"));
    EXPECT_FALSE(L::maisNovo(l, "1.3", "1"));
    EXPECT_FALSE(L::maisNovo(l, "desconhecida", "1"));  // an unreadable own version never updates
}

TEST(Lancamento, TheFeedDocument) {
    std::string erro;
    // The unknown key "extra" is accepted, so a field can be added to the feed without breaking
    // this reader.
    const auto pt = L::ler(R"({"versao":"1.2.0","build":"7","notas":{"pt":"Novidades","en":"News"},
                              "pagina":"https://sorvane.com/nembra","extra":1})",
                           "pt", erro);
    ASSERT_TRUE(pt) << erro;
    EXPECT_EQ(*pt, (L::Dados{"1.2.0", "7", "Novidades", "https://sorvane.com/nembra"}));
    // The notes fall back step by step: the language asked for, then English, then whatever
    // language there is, as with "de" below. Plain text instead of an object is taken as it is,
    // and missing notes are no error.
    EXPECT_EQ(L::ler(R"({"versao":"1.2.0","build":"7","notas":{"pt":"Novidades","en":"News"},"pagina":"https://a.b/"})",
                     "fr", erro)->notas,
              "News");
    EXPECT_EQ(L::ler(R"({"versao":"1","build":"1","notas":{"de":"Neu"},"pagina":"https://a.b/"})", "pt", erro)->notas,
              "Neu");
    EXPECT_EQ(L::ler(R"({"versao":"1","build":"1","notas":"Só isto","pagina":"https://a.b/"})", "en", erro)->notas,
              "Só isto");
    EXPECT_EQ(L::ler(R"({"versao":"1","build":"1","pagina":"https://a.b/"})", "en", erro)->notas, "");

    struct Ruim {
        const char* json;
        const char* porque;
    };
    // Each message must name the key at fault. A version written as a number is refused, as is a
    // page that is not https, since that address is later opened from the window. The script case
    // needs its own raw string delimiter because its text contains a parenthesis followed by a
    // quote.
    const std::vector<Ruim> ruins{
        {"not json", "not JSON"},
        {"[1,2]", "not a JSON object"},
        {R"({"build":"1","pagina":"https://a.b/"})", "\"versao\""},
        {R"({"versao":"1.x","build":"1","pagina":"https://a.b/"})", "\"versao\""},
        {R"({"versao":1.2,"build":"1","pagina":"https://a.b/"})", "\"versao\""},
        {R"({"versao":"1","pagina":"https://a.b/"})", "\"build\""},
        {R"({"versao":"1","build":"1"})", "\"pagina\""},
        {R"({"versao":"1","build":"1","pagina":"http://a.b/"})", "\"pagina\""},
        {R"j({"versao":"1","build":"1","pagina":"javascript:alert(1)"})j", "\"pagina\""},
        {R"({"versao":"1","build":"1","pagina":"file:///etc/passwd"})", "\"pagina\""},
        {R"({"versao":"1","build":"1","pagina":"https://a.b/","notas":[1]})", "\"notas\""},
    };
    for (const auto& r : ruins) {
        // Cleared so that a message left by the case before cannot satisfy the search below.
        erro.clear();
        EXPECT_FALSE(L::ler(r.json, "pt", erro)) << r.json;
        EXPECT_NE(erro.find(r.porque), std::string::npos) << r.json << " -> " << erro;
    }
}

TEST(Lancamento, LongNotesAreCutWithoutBreakingACharacter) {
    std::string erro;
    // The "ç" takes two bytes in UTF-8, here bytes 4000 and 4001, so a cut after 4000 bytes would
    // split it. The whole character has to go, and the ellipsis follows the 3999 letters.
    const std::string notas = std::string(3999, 'a') + "ção e mais";
    const auto l = L::ler(R"({"versao":"1","build":"1","pagina":"https://a.b/","notas":")" + notas + "\"}", "pt", erro);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->notas, std::string(3999, 'a') + "…");
}

namespace {

// A fetch the test answers by hand.
class BuscaNaMao : public plataforma::Busca {
public:
    // Keeps the callback instead of calling it, so a test can look at the updater while a check is
    // still running.
    void buscar(const std::string& endereco, std::function<void(const RespostaDaBusca&)> aoTerminar) override {
        enderecos.push_back(endereco);
        pendentes.push_back(std::move(aoTerminar));
    }
    void responder(const RespostaDaBusca& r) {
        ASSERT_FALSE(pendentes.empty());
        // The oldest callback leaves the queue before it runs, so one that starts another fetch
        // adds to a queue that is already up to date.
        auto f = std::move(pendentes.front());
        pendentes.pop_front();
        f(r);
    }
    // Grows with each fetch and is not shortened by an answer, unlike pendentes, so its size tells
    // how many fetches were started.
    std::vector<std::string> enderecos;
    std::deque<std::function<void(const RespostaDaBusca&)>> pendentes;
};

class DelegadoDeTeste : public plataforma::DelegadoDoAtualizador {
public:
    // Empty means that the feed address in the configuration is used; a value replaces it.
    std::optional<std::string> enderecoDoFeed() const override { return feed; }
    std::optional<std::string> feed;
};

class JanelasDeTeste : public plataforma::DelegadoDaInterfaceDoAtualizador {
public:
    explicit JanelasDeTeste(Registro r) : registro(std::move(r)) {}
    bool suportaLembretesDiscretos() const override { return discretos; }
    bool deveMostrarAtualizacaoAgendada() const override { return mostraAgendadas; }
    // Writes the argument into the log as well, since it tells whether the updater shows the
    // window or leaves that to the application.
    void vaiMostrarAtualizacao(bool oAtualizadorMostra) override {
        registro->push_back(oAtualizadorMostra ? "vaiMostrarAtualizacao(sim)" : "vaiMostrarAtualizacao(não)");
    }
    void vaiMostrarAlerta() override { registro->push_back("vaiMostrarAlerta"); }
    Registro registro;
    bool discretos = true;
    bool mostraAgendadas = true;
};

RespostaDaBusca feed(const std::string& versao, const std::string& build = "1") {
    // Notes come in both languages, so the text in a window shows which one was picked. The page
    // is the address the tests expect to see opened.
    return RespostaDaBusca{true, 200,
                           R"({"versao":")" + versao + R"(","build":")" + build +
                               R"(","notas":{"pt":"Mais rápido.","en":"Faster."},"pagina":"https://sorvane.com/baixar"})",
                           {}};
}

class Atalaia : public ::testing::Test {
protected:
    // Must stay declared before alertas and janelas: members are initialised in order of
    // declaration, and both of those take this pointer.
    Registro registro = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<BuscaNaMao> busca = std::make_shared<BuscaNaMao>();
    std::shared_ptr<AlertasRoteirizados> alertas = std::make_shared<AlertasRoteirizados>(registro);
    // The time stands still at 1,000,000 seconds until a test moves it, so waits and stored dates
    // can be compared exactly.
    std::shared_ptr<RelogioDeTeste> relogio = std::make_shared<RelogioDeTeste>(1'000'000);
    // Outlives the updaters built in a test, so a second one finds what the first one stored.
    lumora::DefaultsNaMemoria defaults;
    DelegadoDeTeste delegado;
    JanelasDeTeste janelas{registro};
    std::vector<std::string> paginas;
    // Read when the page is opened, not when the ports are built, so a test can change it after
    // creating the updater.
    bool paginaAbre = true;

    // The installed release is 1.0.0 build 5. A feed with those same values means up to date, and
    // the default interval is one day in seconds.
    AtualizadorAtalaia::Configuracao cfg(double intervalo = 86400) const {
        return {"Nembra", "1.0.0", "5", "https://sorvane.com/nembra/atualizacoes.json", true, intervalo};
    }
    AtualizadorAtalaia::Portas portas() {
        return {busca, alertas, relogio, defaults, std::make_shared<EsteAplicativoGravado>(registro),
                [this](const std::string& p) {
                    // Logged before the result is returned, so a failed attempt to open the page
                    // shows up in registro too.
                    registro->push_back("abrir: " + p);
                    return paginaAbre;
                }};
    }
    // With iniciar false the schedule stays off, and just the checks a test asks for take place.
    std::unique_ptr<AtualizadorAtalaia> novo(double intervalo = 86400, bool iniciar = true) {
        return std::make_unique<AtualizadorAtalaia>(cfg(intervalo), portas(), iniciar, delegado, janelas);
    }
    // Lets the updater's timer fire and waits for the fetch it starts.
    void esperarBusca(std::size_t quantas) {
        // Counts fetches since the start of the test, not since the last call, so a test passes 1,
        // then 2 and so on. The event loop has to run here for the timer to fire.
        ASSERT_TRUE(esperarAte([&] { return busca->enderecos.size() >= quantas; })) << busca->enderecos.size();
    }
    // The last check was long ago: the next one is due at once.
    void vencer() {
        // Two days back is more than the one-day interval, so the wait comes out as zero.
        defaults.gravar(AtualizadorAtalaia::chaveDaUltimaVerificacao, lumora::Valor(lumora::Data{relogio->agora() - 2 * 86400}));
    }
    // Tests start with a check already due; one that needs a fresh install has to erase this date
    // first.
    void SetUp() override { vencer(); }
    // Replaces the contents and not the pointer, so the ports that share this object see the new
    // script. The numbers are button indexes, given out in order.
    void definirAlertas(std::deque<int> respostas) {
        *alertas = AlertasRoteirizados(registro, std::move(respostas));
    }
};

}  // namespace

TEST_F(Atalaia, TheFirstCheckComesADayAfterTheFirstStartThenOnceADay) {
    // Erases the date written by SetUp, so this looks like an installation that has not checked
    // yet.
    defaults.gravar(AtualizadorAtalaia::chaveDaUltimaVerificacao, std::nullopt);
    {
        auto primeira = novo();
        EXPECT_EQ(primeira->proximaVerificacao(), 86400.0);
        // The first start is stored because there is no last check to count from; the next run
        // measures its day from this date.
        EXPECT_EQ(defaults.objeto(AtualizadorAtalaia::chaveDoPrimeiroInicio), lumora::Valor(lumora::Data{1'000'000}));
        // Gives a timer set too early the chance to fire, so the empty list below means something.
        rodarLaco(30);
        EXPECT_TRUE(busca->enderecos.empty());  // a new install stays off the network
    }
    // The clock reaches 1,086,400, exactly one day after the stored first start, so the new
    // updater is due at once.
    relogio->avancar(86400);
    auto a = novo();
    EXPECT_EQ(a->proximaVerificacao(), 0.0);
    esperarBusca(1);
    EXPECT_EQ(busca->enderecos[0], "https://sorvane.com/nembra/atualizacoes.json");
    // While a fetch is out, another search is refused and there is no next date; both return once
    // the answer is in.
    EXPECT_FALSE(a->podeProcurar());
    EXPECT_EQ(a->proximaVerificacao(), std::nullopt);
    // The date is stored when the answer arrives, not when the request leaves: 1,086,400 + 3 =
    // 1,086,403.
    relogio->avancar(3);
    busca->responder(feed("1.0.0", "5"));
    EXPECT_TRUE(a->podeProcurar());
    EXPECT_EQ(defaults.objeto(AtualizadorAtalaia::chaveDaUltimaVerificacao), lumora::Valor(lumora::Data{1'086'403}));
    // The second start must not overwrite the first one's date.
    EXPECT_EQ(defaults.objeto(AtualizadorAtalaia::chaveDoPrimeiroInicio), lumora::Valor(lumora::Data{1'000'000}));
    EXPECT_EQ(a->proximaVerificacao(), 86400.0);
    EXPECT_TRUE(registro->empty());  // up to date on the schedule: nothing shown
}

TEST_F(Atalaia, TheScheduleFollowsTheLastCheck) {
    using lumora::Data;
    using lumora::Valor;
    struct Caso {
        std::optional<Valor> ultima, primeiroInicio;
        double espera;
    };
    const double agora = 1'000'000;
    // The wait is the interval less the time already passed, and not below zero: 86400 - 7200
    // leaves 22 hours. The last check counts before the first start, as the second row shows. A
    // date in the future means check now, and a value that is not a date is treated as missing.
    const std::vector<Caso> casos{
        {Valor(Data{agora - 2 * 3600}), std::nullopt, 22 * 3600},
        {Valor(Data{agora - 2 * 3600}), Valor(Data{agora - 9 * 86400}), 22 * 3600},
        {Valor(Data{agora - 86400}), std::nullopt, 0},
        {Valor(Data{agora - 3 * 86400}), std::nullopt, 0},
        {Valor(Data{agora + 3600}), std::nullopt, 0},  // the clock went back
        {std::nullopt, Valor(Data{agora - 2 * 3600}), 22 * 3600},
        {std::nullopt, Valor(Data{agora - 2 * 86400}), 0},
        {Valor("ontem"), Valor(Data{agora - 3600}), 23 * 3600},
        {std::nullopt, std::nullopt, 86400},  // the very first start
    };
    for (const auto& c : casos) {
        // Writing an empty value removes the key, so nothing is left over from the case before.
        defaults.gravar(AtualizadorAtalaia::chaveDaUltimaVerificacao, c.ultima);
        defaults.gravar(AtualizadorAtalaia::chaveDoPrimeiroInicio, c.primeiroInicio);
        auto a = novo(86400, false);
        EXPECT_EQ(a->proximaVerificacao(), std::nullopt);
        a->iniciar();
        EXPECT_EQ(a->proximaVerificacao(), c.espera);
        // Starting twice must neither move the date nor fail.
        a->iniciar();
        EXPECT_EQ(a->proximaVerificacao(), c.espera);
    }
    // Several cases are due at once, but no event loop runs in this test, so a fetch here would
    // mean that iniciar made it inside the call.
    EXPECT_TRUE(busca->enderecos.empty());
}

TEST_F(Atalaia, ANewerReleaseOnTheScheduleShowsTheWindowWhoseButtonOpensThePage) {
    // Index 0 is the first button, the one that opens the download page.
    definirAlertas({0});
    auto a = novo();
    esperarBusca(1);
    busca->responder(feed("1.1.0", "7"));
    ASSERT_EQ(alertas->mostrados.size(), 1u);
    EXPECT_EQ(alertas->mostrados[0],
              (plataforma::Alerta{"Há uma versão nova do Nembra",
                                  "Nembra 1.1.0 já está disponível; você tem a 1.0.0. Baixe a versão nova pela página de "
                                  "download.\n\nMais rápido.",
                                  {"Abrir página de download", "Pular esta versão", "Lembrar depois"}}));
    // The delegate hears of it first, so the application comes forward before the window.
    EXPECT_EQ(*registro, (std::vector<std::string>{"vaiMostrarAtualizacao(sim)", "alerta: Há uma versão nova do Nembra",
                                                   "abrir: https://sorvane.com/baixar"}));
}

TEST_F(Atalaia, SkippedReleasesAreNotShownOnTheScheduleButAreWhenAsked) {
    // The answers in order: skip the first window, then "Lembrar depois" for the other two.
    definirAlertas({1, 2, 2});
    // A hundredth of a second between checks lets the schedule come round several times within the
    // test. The wait still counts from the stored date, and the test clock does not move.
    auto a = novo(0.01);
    esperarBusca(1);
    busca->responder(feed("1.1.0", "7"));
    // Version and build are stored together, so skipping one build does not hide another of the
    // same version.
    EXPECT_EQ(defaults.texto(AtualizadorAtalaia::chaveDaVersaoPulada), "1.1.0 (7)");
    esperarBusca(2);
    // The same release again on the schedule: the fetch is made, but the number of windows stays
    // at 1.
    busca->responder(feed("1.1.0", "7"));
    EXPECT_EQ(alertas->mostrados.size(), 1u);

    a->procurarAtualizacoes();
    // The event loop has not run since the last answer, so the single pending fetch is the one
    // asked for by hand.
    ASSERT_EQ(busca->pendentes.size(), 1u);
    busca->responder(feed("1.1.0", "7"));
    EXPECT_EQ(alertas->mostrados.size(), 2u);

    // "Lembrar depois" keeps nothing: a later release is offered on the schedule again.
    esperarBusca(4);
    // 1.1.1 (8) differs from the stored 1.1.0 (7), so it is offered, and the earlier skip is left
    // as it was.
    busca->responder(feed("1.1.1", "8"));
    EXPECT_EQ(alertas->mostrados.size(), 3u);
    EXPECT_EQ(defaults.texto(AtualizadorAtalaia::chaveDaVersaoPulada), "1.1.0 (7)");
}

TEST_F(Atalaia, ProblemsOnTheScheduleAreLoggedAndShowNothing) {
    // The log line is "feed: " followed by the fetch's own error or, when the fetch worked, by the
    // reader's message.
    const std::vector<std::pair<RespostaDaBusca, std::string>> casos{
        {RespostaDaBusca{false, 500, {}, "HTTP status 500"}, "feed: HTTP status 500"},
        {RespostaDaBusca{false, 0, {}, "Connection refused"}, "feed: Connection refused"},
        {RespostaDaBusca{true, 200, "{versao", {}}, "feed: the feed is not JSON"},
        {RespostaDaBusca{true, 200, R"({"versao":"9","build":"1","pagina":"http://x/"})", {}},
         "feed: the feed has no https \"pagina\""},
    };
    for (const auto& [resposta, linha] : casos) {
        DiarioCapturado diario;
        // esperarBusca counts from the start of the list, so without this the second case would
        // not wait for its own fetch.
        busca->enderecos.clear();
        // The case before stored its failed check as the last one, which puts the next a day away;
        // the date has to be made old again.
        vencer();
        auto a = novo();
        esperarBusca(1);
        busca->responder(resposta);
        EXPECT_TRUE(registro->empty()) << linha;
        ASSERT_EQ(diario.linhas().size(), 1u) << linha;
        EXPECT_EQ(diario.linhas()[0], (plataforma::RegistroDoDiario{"com.sorvane.atalaia", "atalaia",
                                                                    plataforma::NivelDoDiario::erro, linha}));
        EXPECT_EQ(a->proximaVerificacao(), 86400.0);  // tried again tomorrow
    }
}

TEST_F(Atalaia, AskedByHandItAlwaysAnswers) {
    // -1 stands for a window closed without choosing a button: it opens no page, so registro has
    // no "abrir" entry.
    definirAlertas({-1, -1, -1});
    auto a = novo(86400, false);
    a->procurarAtualizacoes();
    a->procurarAtualizacoes();  // ignored while the first runs
    EXPECT_FALSE(a->podeProcurar());
    ASSERT_EQ(busca->enderecos.size(), 1u);
    // The first check must be answered before the next one can start, so each search below is
    // followed by its answer.
    busca->responder(feed("1.0.0", "5"));
    a->procurarAtualizacoes();
    busca->responder(RespostaDaBusca{false, 404, {}, "HTTP status 404"});
    a->procurarAtualizacoes();
    busca->responder(feed("1.0.0", "6"));  // a newer build of the same version
    ASSERT_EQ(alertas->mostrados.size(), 3u);
    EXPECT_EQ(alertas->mostrados[0], (plataforma::Alerta{"Você já tem a versão mais recente",
                                                         "Nembra 1.0.0 é a versão mais nova disponível.", {}}));
    EXPECT_EQ(alertas->mostrados[1], (plataforma::Alerta{"Não deu para procurar atualizações",
                                                         "Confira a conexão e tente de novo mais tarde.", {}}));
    // The build appears in the text here because both versions read 1.0.0 and only 6 against 5
    // tells them apart; with different versions it is left out. Searching backwards from position
    // 0 tests for a prefix.
    EXPECT_EQ(alertas->mostrados[2].informativo.rfind("Nembra 1.0.0 (6) já está disponível; você tem a 1.0.0.", 0), 0u)
        << alertas->mostrados[2].informativo;
    // The delegate is told before each window, with vaiMostrarAlerta for an outcome that offers
    // nothing and with vaiMostrarAtualizacao for a new release.
    EXPECT_EQ(*registro,
              (std::vector<std::string>{"vaiMostrarAlerta", "alerta: Você já tem a versão mais recente", "vaiMostrarAlerta",
                                        "alerta: Não deu para procurar atualizações", "vaiMostrarAtualizacao(sim)",
                                        "alerta: Há uma versão nova do Nembra"}));
}

TEST_F(Atalaia, TheWindowDelegateDecidesWhoBringsTheAppForward) {
    // Without gentle reminders, the updater itself brings the application forward.
    janelas.discretos = false;
    auto a = novo(86400, true);
    esperarBusca(1);
    busca->responder(feed("2.0"));
    EXPECT_EQ(*registro, (std::vector<std::string>{"vaiMostrarAtualizacao(sim)", "ativar",
                                                   "alerta: Há uma versão nova do Nembra"}));

    // An application that reminds in its own way is told, and no window is shown.
    registro->clear();
    janelas.discretos = true;
    janelas.mostraAgendadas = false;
    // The first updater has just stored its check, so the date is made old again for the second
    // one.
    vencer();
    auto b = novo(86400, true);
    // Both updaters use the same fetch double, so the second one's request is number 2 in the
    // list.
    esperarBusca(2);
    busca->responder(feed("2.0"));
    // The delegate is told "não", and no alert entry follows, so the updater itself showed
    // nothing.
    EXPECT_EQ(*registro, std::vector<std::string>{"vaiMostrarAtualizacao(não)"});
    // Asked by hand, the window shows whatever the delegate prefers for the schedule.
    registro->clear();
    b->procurarAtualizacoes();
    busca->responder(feed("2.0"));
    EXPECT_EQ(*registro, (std::vector<std::string>{"vaiMostrarAtualizacao(sim)", "alerta: Há uma versão nova do Nembra"}));
}

TEST_F(Atalaia, FeedAddressAndPageFailures) {
    DiarioCapturado diario;
    // The delegate's address takes the place of the one in the configuration.
    delegado.feed = "https://outro.example/feed.json";
    definirAlertas({0});
    auto a = novo(86400, false);
    paginaAbre = false;
    a->procurarAtualizacoes();
    ASSERT_EQ(busca->enderecos, std::vector<std::string>{"https://outro.example/feed.json"});
    busca->responder(feed("3"));
    // A page that does not open ends up in the log with its address.
    EXPECT_EQ(diario.mensagens(), std::vector<std::string>{"abrir a página: https://sorvane.com/baixar"});

    // No feed at all: a check by hand says so, and the log tells why.
    delegado.feed = "";
    a->procurarAtualizacoes();
    // No fetch goes out, so there is nothing to answer; the test only waits until the updater is
    // free again.
    EXPECT_TRUE(esperarAte([&] { return a->podeProcurar(); }));
    EXPECT_EQ(alertas->mostrados.back().mensagem, "Não deu para procurar atualizações");
    EXPECT_EQ(diario.mensagens().back(), "feed: the bundle names no release feed");
    EXPECT_EQ(busca->enderecos.size(), 1u);
}

TEST_F(Atalaia, EnglishTexts) {
    definirAlertas({2, -1});
    auto c = cfg();
    c.portugues = false;
    // Built directly because novo always uses the Portuguese configuration. It is not started, so
    // the two fetches are the ones asked for by hand.
    AtualizadorAtalaia a(c, portas(), false, delegado, janelas);
    a.procurarAtualizacoes();
    busca->responder(feed("1.1"));
    a.procurarAtualizacoes();
    busca->responder(feed("1.0.0", "5"));
    // The language picks the notes as well as the fixed texts, hence "Faster." The version is
    // shown as the feed writes it, 1.1 and not 1.1.0.
    EXPECT_EQ(alertas->mostrados[0],
              (plataforma::Alerta{"A new version of Nembra is available",
                                  "Nembra 1.1 is available; you have 1.0.0. Get it from the download page.\n\nFaster.",
                                  {"Open Download Page", "Skip This Version", "Remind Me Later"}}));
    EXPECT_EQ(alertas->mostrados[1],
              (plataforma::Alerta{"You're up to date", "Nembra 1.0.0 is the newest version available.", {}}));
}

// The whole way: the feed served over loopback HTTP, fetched by the real QtNetwork adapter.
TEST_F(Atalaia, AgainstAFeedServedOnLoopback) {
    const QByteArray novo11 = R"({"versao":"1.1.0","build":"9","pagina":"https://sorvane.com/baixar"})";
    struct Caso {
        QByteArray servido;
        std::size_t janelas;
        std::string linha;  // empty: nothing logged
    };
    // The answer with status 500 carries a valid newer release, yet no window is expected: the
    // status decides before the body is read as a feed.
    const std::vector<Caso> casos{
        {ServidorDeFeed::http(200, novo11), 1, ""},
        {ServidorDeFeed::http(200, R"({"versao":"1.0.0","build":"5","pagina":"https://sorvane.com/baixar"})"), 0, ""},
        {ServidorDeFeed::http(200, "<html>oops</html>"), 0, "feed: the feed is not JSON"},
        {ServidorDeFeed::http(500, novo11), 0, "feed: "},
        {ServidorDeFeed::http(404, ""), 0, "feed: "},
        {QByteArray(), 0, "feed: "},  // the connection closes without an answer
    };
    for (const auto& c : casos) {
        DiarioCapturado diario;
        ServidorDeFeed servidor;
        servidor.resposta = c.servido;
        alertas->mostrados.clear();
        vencer();
        // Only the fetch is replaced by the real one; alerts, clock and stored values stay the
        // test's own, so the outcome is read as in the other tests.
        auto p = portas();
        p.busca = std::make_shared<plataforma::BuscaQt>();
        auto k = cfg();
        k.feed = servidor.endereco().toStdString();
        AtualizadorAtalaia a(k, p, true, delegado, janelas);
        // vencer put the date two days back and the clock stands still, so the date reads
        // 1,000,000 only once the check is over. That holds for failures too, which makes it a
        // common end signal for all the cases.
        ASSERT_TRUE(esperarAte([&] {
            return defaults.objeto(AtualizadorAtalaia::chaveDaUltimaVerificacao) == lumora::Valor(lumora::Data{1'000'000});
        }));
        // Exactly one request is required when an answer is served. For the connection closed
        // without one, the count is compared with itself, so any number of attempts passes.
        EXPECT_EQ(servidor.pedidos, c.servido.isEmpty() ? servidor.pedidos : 1);
        EXPECT_EQ(alertas->mostrados.size(), c.janelas) << c.servido.left(40).toStdString();
        if (c.linha.empty()) {
            EXPECT_TRUE(diario.linhas().empty());
        } else {
            ASSERT_EQ(diario.linhas().size(), 1u);
            // Only the start is compared, since the rest of the message may come from the network
            // library.
            EXPECT_EQ(diario.linhas()[0].mensagem.rfind(c.linha, 0), 0u) << diario.linhas()[0].mensagem;
        }
    }
}

TEST(BuscaQt, OnlyHttpsLeavesTheMachine) {
    struct Caso {
        const char* url;
        bool permitido;
    };
    const std::vector<Caso> casos{
        {"https://sorvane.com/feed.json", true}, {"https://127.0.0.1/x", true},  {"http://127.0.0.1:8080/x", true},
        {"http://127.9.9.9/x", true},            {"http://[::1]:80/x", true},     {"http://localhost/x", false},
        {"http://sorvane.com/feed.json", false}, {"http://10.0.0.1/x", false},    {"ftp://sorvane.com/x", false},
        {"file:///etc/passwd", false},           {"https://u:p@sorvane.com/", false}, {"https:///x", false},
        {"nada", false},
    };
    for (const auto& c : casos) EXPECT_EQ(plataforma::BuscaQt::enderecoPermitido(QUrl(c.url)), c.permitido) << c.url;
}

TEST(BuscaQt, AnswersComeLaterAndWithinTheRules) {
    ServidorDeFeed servidor;
    const QByteArray grande(2000, 'x');
    servidor.resposta = ServidorDeFeed::http(200, "ok");
    // Chooses the answer by path. For a path not listed it returns nothing and the server uses
    // `resposta`, which is how "/" gets "ok".
    servidor.outras = [&](const QByteArray& caminho) -> QByteArray {
        if (caminho == "/grande") return ServidorDeFeed::http(200, grande);
        if (caminho == "/para-fora") return ServidorDeFeed::http(302, "", "Location: http://sorvane.com/feed\r\n");
        if (caminho == "/para-dentro")
            return ServidorDeFeed::http(302, "", "Location: " + servidor.endereco("/fim").toUtf8() + "\r\n");
        if (caminho == "/fim") return ServidorDeFeed::http(200, "chegou");
        return {};
    };
    // The limit is 1000 bytes, so the 2000 bytes of "/grande" go over it.
    plataforma::BuscaQt busca(1000);
    std::vector<RespostaDaBusca> respostas;
    auto buscar = [&](const std::string& url) {
        // Remembering the count tells this answer apart from the earlier ones, as all of them are
        // kept in one list.
        const std::size_t antes = respostas.size();
        busca.buscar(url, [&](const RespostaDaBusca& r) { respostas.push_back(r); });
        EXPECT_EQ(respostas.size(), antes);  // never from inside the call
        EXPECT_TRUE(esperarAte([&] { return respostas.size() > antes; })) << url;
        // If the wait runs out, an empty answer is returned, so the checks that follow fail
        // without reading from an empty list.
        return respostas.size() > antes ? respostas.back() : RespostaDaBusca{};
    };

    const auto ok = buscar(servidor.endereco("/").toStdString());
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.corpo, "ok");
    EXPECT_FALSE(buscar(servidor.endereco("/grande").toStdString()).ok);
    // The first address is allowed but its redirect leads to plain http on another host, so the
    // rule has to be applied to the target of a redirect too.
    const auto fora = buscar(servidor.endereco("/para-fora").toStdString());
    EXPECT_FALSE(fora.ok);
    EXPECT_FALSE(servidor.caminhos.contains("/feed"));
    // A redirect that stays on loopback is followed, and the caller gets only the final body.
    EXPECT_EQ(buscar(servidor.endereco("/para-dentro").toStdString()).corpo, "chegou");
    // A refused address is reported through the callback like any other failure, later and with
    // the address in the message.
    const auto recusada = buscar("http://sorvane.com/feed.json");
    EXPECT_FALSE(recusada.ok);
    EXPECT_EQ(recusada.erro, "refused address: http://sorvane.com/feed.json");
    // One answer for each of the five calls; the redirects add none of their own.
    EXPECT_EQ(respostas.size(), 5u);
}

namespace {

// An HTTP server on 127.0.0.1, on a thread of its own so that it sends as fast as the network
// takes it: one chunked answer that never ends, cut off only when the client hangs up, nothing
// moves for a while, or `teto` bytes went out.
class FeedSemFim {
public:
    // The port is left at 0, so the system picks a free one and getsockname reads it back. The
    // socket is already listening when the thread starts, so a client can connect as soon as the
    // constructor returns.
    explicit FeedSemFim(std::size_t teto) : teto_(teto) {
        escuta_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (::bind(escuta_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(escuta_, 1) != 0 ||
            ::getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
            // Without a listening socket no thread is started; porta_ stays 0 and enviados()
            // returns 0.
            return;
        }
        porta_ = ntohs(a.sin_port);
        fio_ = std::thread([this] { servir(); });
    }
    ~FeedSemFim() {
        // The thread uses escuta_, so it has to end before the socket is closed. The join is
        // skipped if enviados() already did it.
        if (fio_.joinable()) fio_.join();
        ::close(escuta_);
    }

    std::string endereco() const { return "http://127.0.0.1:" + std::to_string(porta_) + "/feed.json"; }
    // Waits until the answer is over, however it ended; the bytes that went out.
    std::size_t enviados() {
        // After the join the thread can add no more bytes, so the number is final.
        if (fio_.joinable()) fio_.join();
        return enviados_;
    }

private:
    static bool esperar(int fd, short evento) {
        pollfd p{fd, evento, 0};
        // Waits at most 20,000 ms. A timeout, an error or a hang-up without the awaited event
        // gives false, and the caller stops, so a silent client cannot keep the thread waiting
        // here for good.
        return ::poll(&p, 1, 20000) == 1 && (p.revents & evento) != 0;
    }

    void servir() {
        if (!esperar(escuta_, POLLIN)) return;
        const int s = ::accept4(escuta_, nullptr, nullptr, SOCK_CLOEXEC);
        if (s < 0) return;
        std::string pedido;
        char b[4096];
        // The blank line ends the request's headers. The whole text is searched each time because
        // that mark can be split between two reads.
        while (pedido.find("\r\n\r\n") == std::string::npos && esperar(s, POLLIN)) {
            const ssize_t n = ::recv(s, b, sizeof b, 0);
            if (n <= 0) break;
            pedido.append(b, static_cast<std::size_t>(n));
        }
        // A chunked answer announces no total length, so the client can find out that it is too
        // long only by counting what arrives.
        std::string saida = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Chunk sizes are written in hexadecimal: 10000 is 65,536, the number of spaces that
        // follow. A chunk of size zero would end the answer, and none is sent.
        const std::string pedaco = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
        std::size_t feito = 0;
        while (enviados_ < teto_ && esperar(s, POLLOUT)) {
            // saida holds the headers first and then the same chunk over and over. send may take
            // only part of it, so feito marks where to go on, and a new chunk starts once the last
            // one is fully out.
            if (feito == saida.size()) {
                saida = pedaco;
                feito = 0;
            }
            // Without MSG_NOSIGNAL, writing after the client has hung up would raise SIGPIPE and
            // end the whole test process; with it, send returns an error and the loop stops.
            const ssize_t n = ::send(s, saida.data() + feito, saida.size() - feito, MSG_NOSIGNAL);
            if (n <= 0) break;
            feito += static_cast<std::size_t>(n);
            // Headers and chunk marks are counted too, so this is the traffic sent and slightly
            // more than the body.
            enviados_ += static_cast<std::size_t>(n);
        }
        ::close(s);
    }

    std::size_t teto_;
    int escuta_ = -1;
    int porta_ = 0;
    // Atomic because the server's thread adds to it while the object belongs to the test's thread.
    std::atomic<std::size_t> enviados_{0};
    std::thread fio_;
};

}  // namespace

TEST(BuscaQt, AnEndlessAnswerIsCutOffAsSoonAsItPassesTheLimit) {
    // 512 MiB, or 536,870,912 bytes: enough for a client that reads to the end to stand out
    // clearly from one that stops at its limit.
    constexpr std::size_t teto = 512u << 20;
    FeedSemFim servidor(teto);
    // 1 << 20 is 1,048,576 bytes, the number the error message has to show.
    plataforma::BuscaQt busca(1 << 20);
    std::optional<RespostaDaBusca> resposta;
    busca.buscar(servidor.endereco(), [&](const RespostaDaBusca& r) { resposta = r; });
    // Has to come before enviados(), which blocks this thread: the client needs the event loop to
    // read the answer and hang up.
    ASSERT_TRUE(esperarAte([&] { return resposta.has_value(); }, 30000));
    EXPECT_FALSE(resposta->ok);
    EXPECT_EQ(resposta->erro, "answer larger than 1048576 bytes");
    // What the client took in before hanging up: the limit, its small buffer and what the
    // kernel's socket buffers hold, nowhere near the half gigabyte on offer.
    const std::size_t enviados = servidor.enviados();
    // 48 MiB leaves wide room above the 1 MiB limit for the buffers, yet is less than a tenth of
    // what the server would send.
    EXPECT_LT(enviados, 48u << 20) << enviados;
}
