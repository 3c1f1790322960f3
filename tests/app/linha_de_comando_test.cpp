// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTimeZone>
#include <QDateTime>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/linha_de_comando/duracao.hpp"
#include "app/linha_de_comando/hora_do_dia.hpp"
#include "app/linha_de_comando/linha_de_comando.hpp"
#include "plataforma/comando_em_primeiro_plano.hpp"
#include "tests/support/relogio_de_teste.hpp"
#include "tests/support/textos_de_teste.hpp"

using namespace lumora;
using LinhaDeComando::Comando;
using Verbo = Comando::Verbo;
using Formato = Comando::Formato;

// Checks the command line of a small program that keeps a computer awake: reading durations and
// clock times, turning arguments into a command or an error line, formatting status for bars and
// scripts, and running verbs against a scripted copy. The parsing tests are tables of input and
// expected result. The later ones go through a local `executar` helper, which captures both output
// streams and the exit code while a fake client logs the requests it gets. A fake command runner
// shares that client, so tests can check what had been asked before the command began. The last
// tests resolve a wall-clock time to an instant, across daylight saving changes too.
TEST(Duracao, ReadsHoursMinutesAndSecondsInOrder) {
    struct Caso {
        const char* texto;
        std::optional<long long> segundos;
        // The default lets a row with just `{}` stand for a malformed text; only rows that fail
        // for another reason, too long or zero, name it.
        Duracao::Problema problema = Duracao::Problema::formato;
    };
    using P = Duracao::Problema;
    // Units may each appear once, from largest to smallest, so "1d0h30m" is 86400 + 0 + 1800 =
    // 88200, while "1m1h" and "1h1h" are malformed. A count may exceed its unit, as in "90m". The
    // ceiling is inclusive: 168h is 604800 seconds and passes, 604801s does not. The twenty-digit
    // row must be reported as too long, not wrap round to a small number.
    const std::vector<Caso> casos{
        {"15m", 900},       {"1h30m", 5400},    {"90s", 90},          {"2h", 7200},
        {"1h1m1s", 3661},   {"forever", 0},     {"90m", 5400},        {"007m", 420},
        {"168h", 604800},   {"1h0m", 3600},     {"169h", {}, P::longaDemais},
        {"604801s", {}, P::longaDemais},        {"99999999999999999999h", {}, P::longaDemais},
        {"0m", {}, P::zero}, {"0h0s", {}, P::zero},
        {"", {}},           {"15", {}},         {"m", {}},            {"15x", {}},
        {"1m1h", {}},       {"1h1h", {}},       {"-5m", {}},          {"+5m", {}},
        {"1.5h", {}},       {" 15m", {}},       {"15m ", {}},         {"15M", {}},
        {"Forever", {}},    {"7d", 604800},     {"1d12h", 129600},    {"1d0h30m", 88200},
        {"8d", {}, P::longaDemais},             {"0d", {}, P::zero},  {"1h1d", {}},
        {"1d1d", {}},       {"1D", {}},
    };
    for (const auto& c : casos) {
        const Duracao::Lida lida = Duracao::ler(c.texto);
        EXPECT_EQ(lida.segundos, c.segundos) << c.texto;
        // The reason is compared only when no seconds are expected; on a successful read it is
        // left unchecked.
        if (!c.segundos) {
            EXPECT_EQ(lida.problema, c.problema) << c.texto;
        }
    }
    // Zero is within the accepted range although "0m" is refused as text: as a number it stands
    // for "forever".
    EXPECT_TRUE(Duracao::aceita(0));
    EXPECT_TRUE(Duracao::aceita(Duracao::maximo));
    EXPECT_FALSE(Duracao::aceita(-1));
    EXPECT_FALSE(Duracao::aceita(Duracao::maximo + 1));
    // Zero seconds becomes an empty optional, a session with no end, and a positive count becomes
    // the same number as a double.
    EXPECT_EQ(Duracao::sessao(0), std::nullopt);
    EXPECT_EQ(Duracao::sessao(900), 900.0);
}

namespace {

// Builds the expected result of `run`. An empty `modo` means neither `--tela` nor `--sistema` was
// given.
Comando rodar(std::string modo, std::vector<std::string> comando) {
    Comando c{Verbo::rodar};
    c.modo = std::move(modo);
    c.comando = std::move(comando);
    return c;
}

// Builds the expected result of `on until`, which keeps the hour and minute as typed numbers and
// computes no instant yet.
Comando ate(int hora, int minuto) {
    Comando c{Verbo::ligarAte};
    c.hora = hora;
    c.minuto = minuto;
    return c;
}

}  // namespace

TEST(LinhaDeComando, ReadsEachVerbAndNamesWhatIsWrong) {
    TextosDeTeste textos;
    using V = std::vector<std::string>;
    // Plain `on` and `on forever` read the same, as 0 seconds, and "8000m" gives 8000 * 60 =
    // 480000. For `run`, the first `--` ends the options and is dropped, so `-- -- x` leaves `--`
    // and `x` as the command, and `-x` can be a program name.
    const std::vector<std::pair<V, Comando>> bons{
        {{}, {Verbo::ajuda}},
        {{"--help"}, {Verbo::ajuda}},
        {{"-h"}, {Verbo::ajuda}},
        {{"--version"}, {Verbo::versao}},
        {{"on"}, {Verbo::ligar, 0}},
        {{"on", "forever"}, {Verbo::ligar, 0}},
        {{"on", "1h30m"}, {Verbo::ligar, 5400}},
        {{"on", "8000m"}, {Verbo::ligar, 480000}},
        {{"on", "7d"}, {Verbo::ligar, 604800}},
        {{"off"}, {Verbo::desligar}},
        {{"toggle"}, {Verbo::alternar}},
        {{"status"}, {Verbo::situacao, 0, Formato::texto}},
        {{"status", "--json"}, {Verbo::situacao, 0, Formato::json}},
        {{"watch"}, {Verbo::seguir, 0, Formato::texto}},
        {{"watch", "--json"}, {Verbo::seguir, 0, Formato::json}},
        {{"watch", "--waybar"}, {Verbo::seguir, 0, Formato::waybar}},
        {{"run", "sleep", "2"}, rodar("", {"sleep", "2"})},
        {{"run", "--tela", "--", "-x"}, rodar("telaAcesa", {"-x"})},
        // Options after the command are the command's.
        {{"run", "--sistema", "make", "--tela", "-j4"}, rodar("macLigado", {"make", "--tela", "-j4"})},
        {{"run", "--", "--", "x"}, rodar("", {"--", "x"})},
        {{"on", "until", "18:30"}, ate(18, 30)},
        {{"on", "until", "0:05"}, ate(0, 5)},
        {{"on", "until", "23:59"}, ate(23, 59)},
    };
    for (const auto& [args, comando] : bons) {
        const auto lido = LinhaDeComando::ler(args, textos);
        // Stops the test here on an error result, because `std::get` below would throw on the
        // wrong alternative. The first row has no arguments, hence the check before `args[0]`.
        ASSERT_TRUE(std::holds_alternative<Comando>(lido)) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(std::get<Comando>(lido), comando);
    }
    // Each row pins the whole message. `--help`, `-h` and `--version` count only in first place;
    // after another verb they are surplus arguments. An option the verb doesn't know is named as
    // unknown, but a repeated `--json` or a second mode flag is surplus.
    const std::vector<std::pair<V, std::string>> ruins{
        {{"on", "5"}, "duração inválida: 5 (use por exemplo 15m, 1h30m, 90s, 2h ou forever)"},
        {{"on", "0s"}, "a duração precisa ser maior que zero: 0s"},
        {{"on", "200h"}, "a duração passa de 7 dias: 200h"},
        {{"on", "1m", "x"}, "argumento a mais: x"},
        {{"off", "now"}, "argumento a mais: now"},
        {{"toggle", "--json"}, "opção desconhecida: --json"},
        {{"status", "--waybar"}, "opção desconhecida: --waybar"},
        {{"status", "--json", "--json"}, "argumento a mais: --json"},
        {{"watch", "x"}, "argumento a mais: x"},
        {{"--version", "x"}, "argumento a mais: x"},
        {{"--version", "--help"}, "argumento a mais: --help"},
        {{"off", "-h"}, "argumento a mais: -h"},
        {{"status", "--version"}, "argumento a mais: --version"},
        {{"--verbose"}, "opção desconhecida: --verbose"},
        {{"start"}, "comando desconhecido: start (veja nembra --help)"},
        {{"run"}, "falta o comando: use run [--tela|--sistema] [--] COMANDO"},
        {{"run", "--tela"}, "falta o comando: use run [--tela|--sistema] [--] COMANDO"},
        {{"run", "--"}, "falta o comando: use run [--tela|--sistema] [--] COMANDO"},
        {{"run", "--tela", "--sistema", "x"}, "argumento a mais: --sistema"},
        {{"run", "-v", "x"}, "opção desconhecida: -v"},
        {{"on", "until"}, "falta a hora: use on until HH:MM"},
        {{"on", "until", "24:00"}, "hora inválida: 24:00 (use HH:MM, de 00:00 a 23:59)"},
        {{"on", "until", "18:3"}, "hora inválida: 18:3 (use HH:MM, de 00:00 a 23:59)"},
        {{"on", "until", "18:60"}, "hora inválida: 18:60 (use HH:MM, de 00:00 a 23:59)"},
        {{"on", "until", "6pm"}, "hora inválida: 6pm (use HH:MM, de 00:00 a 23:59)"},
        {{"on", "until", "18:30", "x"}, "argumento a mais: x"},
    };
    // Every row here has at least one argument, so `args[0]` can be read without a check.
    for (const auto& [args, erro] : ruins) {
        const auto lido = LinhaDeComando::ler(args, textos);
        ASSERT_TRUE(std::holds_alternative<std::string>(lido)) << args[0];
        EXPECT_EQ(std::get<std::string>(lido), erro);
    }
    // What the scan of running copies takes for the command line is exactly what reads here.
    for (std::string_view verbo : plataforma::verbosDaLinhaDeComando) {
        // The verb alone must parse to a command. If a verb were added to that list but not to the
        // reader, this loop would fail and name it.
        V args{std::string(verbo)};
        if (verbo == "run") args.push_back("true");  // the one verb that needs its command
        EXPECT_TRUE(std::holds_alternative<Comando>(LinhaDeComando::ler(args, textos))) << verbo;
    }
    // Errors come from the string table.
    TextosDeTeste ingles(std::map<std::string, std::string, std::less<>>{{"argumento a mais: %@", "unexpected argument: %@"}});
    EXPECT_EQ(std::get<std::string>(LinhaDeComando::ler({"off", "x"}, ingles)), "unexpected argument: x");
}

// Whatever an argument holds reaches the terminal as visible text on the one error line, and
// only its first characters.
TEST(LinhaDeComando, ArgumentsComeBackEscapedAndCut) {
    TextosDeTeste textos;
    // Far longer than the 80 characters an error shows, so the expected text ends in an ellipsis
    // after the eightieth.
    const std::string longo(100 * 1024, 'x');
    // The 80th character is a two-byte ç that begins at the 80th byte. Cutting by bytes would
    // leave half of it; counting characters keeps it whole and drops the last two.
    const std::string comAcento = std::string(79, 'a') + "\u00e7\u00e3o";
    struct Caso {
        std::vector<std::string> argumentos;
        std::string erro;
    };
    // Control characters come back as escapes, and so do bytes that are not valid UTF-8, such as a
    // truncated sequence. U+009B is valid UTF-8 but still a control character, so it is escaped by
    // code point. A literal backslash is doubled, which keeps it distinct from the escapes, while
    // accented letters pass unchanged. The split literal in the `status` row stops the compiler
    // from reading the digits after `\x9b` as part of the hex escape.
    const std::vector<Caso> casos{
        {{"\x1b[2J\x1b]0;titulo\x07"}, "comando desconhecido: \\x1b[2J\\x1b]0;titulo\\x07 (veja nembra --help)"},
        {{"on", "1\nh"}, "duração inválida: 1\\nh (use por exemplo 15m, 1h30m, 90s, 2h ou forever)"},
        {{"off", "a\r\tb\x7f"}, "argumento a mais: a\\r\\tb\\x7f"},
        {{"\xff\xfe-x"}, "comando desconhecido: \\xff\\xfe-x (veja nembra --help)"},
        {{"--\xe2\x82"}, "opção desconhecida: --\\xe2\\x82"},
        {{"status", "\xc2\x9b" "31m"}, "argumento a mais: \\u009b31m"},
        {{"off", "c:\\temp"}, "argumento a mais: c:\\\\temp"},
        {{"off", "ação"}, "argumento a mais: ação"},
        {{"off", longo}, "argumento a mais: " + std::string(80, 'x') + "\u2026"},
        // Cut between characters, never inside one.
        {{"off", comAcento}, "argumento a mais: " + std::string(79, 'a') + "\u00e7\u2026"},
    };
    for (const auto& c : casos) {
        const auto lido = LinhaDeComando::ler(c.argumentos, textos);
        ASSERT_TRUE(std::holds_alternative<std::string>(lido)) << c.erro;
        EXPECT_EQ(std::get<std::string>(lido), c.erro);
    }
}

TEST(LinhaDeComando, QtsOwnOptionsStartTheApplication) {
    // One or two leading dashes are accepted, and so is a value joined with `=`.
    for (const char* a : {"-session", "--session", "-platform", "-platform=offscreen", "-display", "-style", "-reverse"}) {
        EXPECT_TRUE(LinhaDeComando::opcaoDoQt(a)) << a;
    }
    // The name must match in full, so "-sessions" is refused, and so are a bare dash, the
    // program's own options and an empty argument.
    for (const char* a : {"session", "-sessions", "on", "--help", "-h", "--version", "-", "--", ""}) {
        EXPECT_FALSE(LinhaDeComando::opcaoDoQt(a)) << a;
    }
}

TEST(LinhaDeComando, LinesForStatusBars) {
    // Only two texts are translated. Any other comes back as its own key, which is why some
    // expected words below stay in Portuguese.
    TextosDeTeste textos(std::map<std::string, std::string, std::less<>>{{"ligado", "on"}, {"%lldmin", "%lldm"}});
    // The current time is in seconds but the end of a session is in milliseconds. The end is
    // (1000000 + 1500) * 1000 = 1001500000, and the 1500 seconds left are the 25 minutes in the
    // expected lines.
    const double agora = 1'000'000;
    const plataforma::SituacaoDeControle sessao{true, false, static_cast<long long>((agora + 1500) * 1000), "manual",
                                               "telaAcesa", "Faltam 25 min"};
    EXPECT_EQ(LinhaDeComando::linha(sessao, Formato::texto, agora, textos), "Faltam 25 min");
    // Both sides are compared as parsed JSON, so the order of keys and the spacing don't matter.
    // The battery fields are present even though the situation above doesn't set them.
    EXPECT_EQ(nlohmann::json::parse(LinhaDeComando::linha(sessao, Formato::json, agora, textos)),
              (nlohmann::json{{"aberto", true},
                              {"acordado", true},
                              {"falhou", false},
                              {"fim", 1'001'500'000},
                              {"motivo", "manual"},
                              {"modo", "telaAcesa"},
                              {"texto", "Faltam 25 min"},
                              {"bateriaMinima", 0},
                              {"bateriaBaixa", false}}));
    const auto waybar = [&](const plataforma::SituacaoDeControle& s) {
        return nlohmann::json::parse(LinhaDeComando::linha(s, Formato::waybar, agora, textos));
    };
    EXPECT_EQ(waybar(sessao),
              (nlohmann::json{{"text", "25m"}, {"tooltip", "Faltam 25 min"}, {"class", "acordado"}, {"alt", "acordado"}}));
    auto gatilho = sessao;
    // An end of 0 means no end, so there are no minutes to count and the bar shows the word for
    // "on" instead.
    gatilho.fimEmMs = 0;
    gatilho.motivo = "tomada";
    EXPECT_EQ(waybar(gatilho)["text"], "on");
    // This copy still has an end time, yet the failure decides both the text and the class: no
    // countdown may appear when nothing is being held.
    auto recusado = sessao;
    recusado.acordado = false;
    recusado.falhou = true;
    EXPECT_EQ(waybar(recusado)["class"], "falhou");
    EXPECT_EQ(waybar(recusado)["text"], "falhou");
    // A default situation is neither awake, failed nor stopped by the battery, which gives the
    // class "normal".
    EXPECT_EQ(waybar(plataforma::SituacaoDeControle{})["class"], "normal");
    EXPECT_EQ(waybar(plataforma::SituacaoDeControle{})["text"], "desligado");

    // No copy: a class of its own, and the same sentence `status` says.
    TextosDeTeste ingles(std::map<std::string, std::string, std::less<>>{{"parado", "stopped"},
                                                                         {"Nembra não está aberto.", "Nembra is not running."}});
    EXPECT_EQ(LinhaDeComando::linhaParado(Formato::texto, textos), "Nembra não está aberto.");
    EXPECT_EQ(nlohmann::json::parse(LinhaDeComando::linhaParado(Formato::waybar, ingles)),
              (nlohmann::json{{"text", "stopped"}, {"tooltip", "Nembra is not running."}, {"class", "parado"}, {"alt", "parado"}}));
    // With no copy running the object keeps the same keys as for a live one, with empty or zero
    // values, so a script can read either without testing for missing fields.
    EXPECT_EQ(nlohmann::json::parse(LinhaDeComando::linhaParado(Formato::json, textos)),
              (nlohmann::json{{"aberto", false},
                              {"acordado", false},
                              {"falhou", false},
                              {"fim", 0},
                              {"motivo", ""},
                              {"modo", ""},
                              {"texto", "Nembra não está aberto."},
                              {"bateriaMinima", 0},
                              {"bateriaBaixa", false}}));
}

TEST(LinhaDeComando, StatusBarsTellARunningCommandAndTheBatteryGuardApart) {
    TextosDeTeste textos(std::map<std::string, std::string, std::less<>>{{"bateria", "battery"}});
    // For a held command the class stays "acordado", so a bar's styling doesn't change, and only
    // `alt` tells it apart from a session.
    plataforma::SituacaoDeControle comando{true, false, 0, "comando", "telaAcesa", "Acordado enquanto make roda"};
    const auto waybar = [&](const plataforma::SituacaoDeControle& s) {
        return nlohmann::json::parse(LinhaDeComando::linha(s, Formato::waybar, 1'000'000, textos));
    };
    EXPECT_EQ(waybar(comando), (nlohmann::json{{"text", "ligado"},
                                               {"tooltip", "Acordado enquanto make roda"},
                                               {"class", "acordado"},
                                               {"alt", "comando"}}));
    // The last two values are the minimum battery level and the flag that it was reached. The flag
    // turns the class into "bateria" although `acordado` is false, which would otherwise read as
    // "normal".
    plataforma::SituacaoDeControle guarda{false, false, 0, "", "telaAcesa", "Desligado pela bateria baixa", 10, true};
    EXPECT_EQ(waybar(guarda), (nlohmann::json{{"text", "battery"},
                                              {"tooltip", "Desligado pela bateria baixa"},
                                              {"class", "bateria"},
                                              {"alt", "bateria"}}));
    const auto json = nlohmann::json::parse(LinhaDeComando::linha(guarda, Formato::json, 1'000'000, textos));
    EXPECT_EQ(json["bateriaMinima"], 10);
    EXPECT_EQ(json["bateriaBaixa"], true);
}

namespace {

// A running copy (or none) the test scripts.
class ClienteDeTeste : public plataforma::ClienteDeControle {
public:
    // Only answers `rodando`; it doesn't make requests fail. A test that wants an unreachable copy
    // sets `falha` instead.
    bool aberto = true;
    // When set, each request that can report a failure returns this text, and `situacao` and
    // `seguir` hand it back as their error.
    std::optional<std::string> falha;
    // Makes requests fail as taken but not honoured, a different kind of failure from an
    // unreachable copy. `falha` wins when both are set.
    bool recusarATrava = false;
    // What a watch sees, in order: a copy's situation, or none while no copy runs.
    std::vector<std::optional<plataforma::SituacaoDeControle>> mudancas;
    // Requests in the order they came, including those that were then failed. Reading the
    // situation or following changes adds nothing here.
    std::vector<std::string> pedidos;

    std::optional<plataforma::FalhaDoPedido> ligar(long long s) override { return pedir("ligar " + std::to_string(s)); }
    std::optional<plataforma::FalhaDoPedido> desligar() override { return pedir("desligar"); }
    std::optional<plataforma::FalhaDoPedido> alternar() override { return pedir("alternar"); }
    std::optional<plataforma::FalhaDoPedido> ligarAte(long long fim) override {
        return pedir("ligarAte " + std::to_string(fim));
    }
    // The numbers are written without padding, so 0:05 is logged as "0:5".
    std::optional<plataforma::FalhaDoPedido> ligarAteAHora(int hora, int minuto) override {
        return pedir("ligarAteAHora " + std::to_string(hora) + ":" + std::to_string(minuto));
    }
    std::optional<plataforma::FalhaDoPedido> segurar(const std::string& nome, const std::string& modo) override {
        return pedir("segurar " + nome + " " + modo);
    }
    // Logged directly and not through `pedir`, as letting go has no failure to return.
    void soltar() override { pedidos.push_back("soltar"); }
    bool rodando() override { return aberto; }
    // Three outcomes: with `falha` set, no value and an error text; with nothing scripted, no
    // value and `erro` untouched; otherwise the first entry. The entry isn't consumed, so asking
    // again gives the same answer.
    std::optional<plataforma::SituacaoDeControle> situacao(std::string& erro) override {
        if (falha) erro = *falha;
        if (falha || mudancas.empty()) return std::nullopt;
        return mudancas.front();
    }
    // Replays the script at once on the calling thread, then returns with an error, as a real
    // watch would when its bus goes away. Without that return a `watch` under test would not end.
    // With `falha` set, neither callback is called.
    void seguir(const std::function<void(const plataforma::SituacaoDeControle&)>& aoMudar,
                const std::function<void()>& aoParar, std::string& erro) override {
        if (!falha) {
            for (const auto& m : mudancas) m ? aoMudar(*m) : aoParar();
        }
        erro = falha.value_or("the session bus went away");
    }

private:
    // The request is logged before the outcome is chosen, so tests can see attempts that failed.
    // The flag in the returned failure is true when the copy took the request but couldn't hold
    // the machine, and false when it couldn't be reached.
    std::optional<plataforma::FalhaDoPedido> pedir(std::string p) {
        pedidos.push_back(std::move(p));
        if (falha) return plataforma::FalhaDoPedido{false, *falha};
        if (recusarATrava) return plataforma::FalhaDoPedido{true, "Não consegui manter o Mac acordado"};
        return std::nullopt;
    }
};

struct Execucao {
    int codigo;
    std::string saida, erros;
};

// The least a client must report for `run` to see that something is really held; without it a
// warning may be printed.
plataforma::SituacaoDeControle acordada() {
    plataforma::SituacaoDeControle s;
    s.acordado = true;
    return s;
}

// Runs nothing: writes down what it was given and what the client had been asked by then.
class ComandoDeTeste : public plataforma::ComandoEmPrimeiroPlano {
public:
    // Keeps a reference, so the client must be declared before this object and outlive it.
    explicit ComandoDeTeste(const ClienteDeTeste& cliente) : cliente_(cliente) {}
    // Copies the client's log at the moment the command would start. That snapshot is what lets a
    // test prove the hold came first, since the final log shows only the order of the requests.
    plataforma::FimDoComando rodar(const std::vector<std::string>& argumentos) override {
        rodados.push_back(argumentos);
        pedidosAoRodar = cliente_.pedidos;
        return fim;
    }
    // Set by the test beforehand: the exit status, then an error text that is empty when the
    // command could start.
    plataforma::FimDoComando fim;
    std::vector<std::vector<std::string>> rodados;
    std::vector<std::string> pedidosAoRodar;

private:
    const ClienteDeTeste& cliente_;
};

// Runs one command line with in-memory files in place of the terminal. Tests of verbs other than
// `run` leave the runner null.
Execucao executar(const std::vector<std::string>& args, ClienteDeTeste& cliente,
                  plataforma::ComandoEmPrimeiroPlano* rodar = nullptr) {
    char* saida = nullptr;
    char* erros = nullptr;
    std::size_t ns = 0, ne = 0;
    std::FILE* s = open_memstream(&saida, &ns);
    std::FILE* e = open_memstream(&erros, &ne);
    RelogioDeTeste relogio;
    TextosDeTeste textos;
    const int codigo = LinhaDeComando::executar(args, cliente, relogio, textos, "1.2", {s, e}, rodar);
    // The buffer pointers and sizes are only dependable after a flush or close, so both streams
    // are closed before the text is read.
    std::fclose(s);
    std::fclose(e);
    // The strings copy the buffers, which `open_memstream` allocates and the caller must free;
    // freeing them any earlier would leave nothing to copy.
    Execucao r{codigo, saida, erros};
    std::free(saida);
    std::free(erros);
    return r;
}

}  // namespace

TEST(LinhaDeComando, ExitCodesAndWhatIsSent) {
    ClienteDeTeste cliente;
    EXPECT_EQ(executar({"on", "2h"}, cliente).codigo, 0);
    EXPECT_EQ(executar({"on"}, cliente).codigo, 0);
    EXPECT_EQ(executar({"off"}, cliente).codigo, 0);
    EXPECT_EQ(executar({"toggle"}, cliente).codigo, 0);
    // The bare `on` sends 0, the value for no end, and 2h sends 7200 seconds.
    EXPECT_EQ(cliente.pedidos, (std::vector<std::string>{"ligar 7200", "ligar 0", "desligar", "alternar"}));

    // Bad arguments: exit 2, one line, nothing sent.
    const Execucao ruim = executar({"on", "2 h"}, cliente);
    EXPECT_EQ(ruim.codigo, 2);
    EXPECT_EQ(ruim.erros, "nembra: duração inválida: 2 h (use por exemplo 15m, 1h30m, 90s, 2h ou forever)\n");
    // Still the four requests from above: the bad duration was refused before the client was asked
    // for anything.
    EXPECT_EQ(cliente.pedidos.size(), 4u);

    EXPECT_EQ(executar({"--version"}, cliente).saida, "Nembra 1.2\n");
    // `rfind` from position 0 can match only at the start, so this checks the beginning of the
    // help and leaves the rest free to change.
    EXPECT_EQ(executar({"--help"}, cliente).saida.rfind("Uso: nembra [comando]\n", 0), 0u);

    // Taken, but the system would not hold the machine: said in the copy's words, exit 1,
    // whichever verb asked.
    cliente.recusarATrava = true;
    // The first element spells out its type so that the list's type can be deduced; the next one
    // can then be a plain brace list.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"on", "15m"}, {"toggle"}}) {
        const Execucao recusada = executar(args, cliente);
        EXPECT_EQ(recusada.codigo, 1) << args[0];
        EXPECT_EQ(recusada.erros, "nembra: Não consegui manter o Mac acordado\n");
    }
    cliente.recusarATrava = false;

    // The copy could not be reached: a code of its own, for every verb that talks to it.
    cliente.falha = "no session bus";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"toggle"}, {"on"}, {"off"}, {"status"}, {"watch", "--json"}}) {
        const Execucao semBus = executar(args, cliente);
        EXPECT_EQ(semBus.codigo, LinhaDeComando::Saida::semConversa) << args[0];
        // The two failures need different codes, so that a script can tell a refused lock from a
        // copy it couldn't reach.
        EXPECT_NE(semBus.codigo, LinhaDeComando::Saida::travaRecusada);
        EXPECT_EQ(semBus.erros, "nembra: não consegui falar com o Nembra: no session bus\n") << args[0];
    }

    // No copy: status says so and exits 3.
    cliente.falha.reset();
    cliente.aberto = false;
    for (const std::vector<std::string>& args : {std::vector<std::string>{"status"}, {"status", "--json"}}) {
        const Execucao r = executar(args, cliente);
        EXPECT_EQ(r.codigo, 3);
        // The two streams are joined, so the test fixes the sentence and its single appearance but
        // not which stream carries it. With `--json` the sentence is still plain text.
        EXPECT_EQ(r.saida + r.erros, "Nembra não está aberto.\n");
    }
}

// The exit codes `--help` lists are the ones the verbs use.
TEST(LinhaDeComando, RunHoldsBeforeTheCommandStartsLetsGoAfterAndExitsWithItsStatus) {
    // Success, an ordinary failure and a value above 128, which shells use for a death by signal,
    // must all pass through unchanged.
    for (int status : {0, 3, 130}) {
        ClienteDeTeste cliente;
        cliente.mudancas = {acordada()};
        ComandoDeTeste comando(cliente);
        comando.fim = {status, ""};
        const Execucao r = executar({"run", "--sistema", "/usr/bin/make", "-j4"}, cliente, &comando);
        EXPECT_EQ(r.codigo, status);
        EXPECT_EQ(r.erros, "");
        EXPECT_EQ(comando.rodados, (std::vector<std::vector<std::string>>{{"/usr/bin/make", "-j4"}}));
        // The hold is made under the program's file name, "make", though the runner gets the full
        // path. `--sistema` becomes "macLigado", and `soltar` isn't in the log yet.
        EXPECT_EQ(comando.pedidosAoRodar, std::vector<std::string>{"segurar make macLigado"});
        EXPECT_EQ(cliente.pedidos, (std::vector<std::string>{"segurar make macLigado", "soltar"}));
    }
}

TEST(LinhaDeComando, RunRunsTheCommandEvenWhenNothingHoldsWithOneWarningLine) {
    struct Caso {
        const char* nome;
        std::function<void(ClienteDeTeste&)> preparar;
        std::string aviso;
    };
    // In the first two cases the request itself fails. In the third it is accepted, and only the
    // situation read afterwards shows that the machine isn't held, so `run` has to look at both.
    const Caso casos[] = {
        {"the lock refused", [](ClienteDeTeste& c) { c.recusarATrava = true; },
         "nembra: aviso: Não consegui manter o Mac acordado; o comando roda assim mesmo, e o computador pode dormir\n"},
        {"no Nembra to talk to", [](ClienteDeTeste& c) { c.falha = "no session bus"; },
         "nembra: aviso: não consegui falar com o Nembra: no session bus; o comando roda assim mesmo, e o computador "
         "pode dormir\n"},
        {"taken, but the battery guard holds nothing",
         [](ClienteDeTeste& c) {
             c.mudancas = {plataforma::SituacaoDeControle{false, false, 0, "", "", "Desligado pela bateria baixa", 10, true}};
         },
         "nembra: aviso: Desligado pela bateria baixa; o comando roda assim mesmo, e o computador pode dormir\n"},
    };
    for (const auto& c : casos) {
        ClienteDeTeste cliente;
        c.preparar(cliente);
        ComandoDeTeste comando(cliente);
        // An unusual status, so that an exit code of 7 can only have come from the command and not
        // from the failed hold.
        comando.fim = {7, ""};
        const Execucao r = executar({"run", "sleep", "2"}, cliente, &comando);
        EXPECT_EQ(r.codigo, 7) << c.nome;
        EXPECT_EQ(r.erros, c.aviso) << c.nome;
        EXPECT_EQ(comando.rodados.size(), 1u) << c.nome;
    }
}

TEST(LinhaDeComando, ACommandThatCannotStartSaysWhyWithTheShellsCodeAndLetsGo) {
    ClienteDeTeste cliente;
    cliente.mudancas = {acordada()};
    ComandoDeTeste comando(cliente);
    // 127 is what shells return for a command that isn't found. The text beside it marks a failure
    // to start, unlike a program that ran and itself exited with 127.
    comando.fim = {127, "No such file or directory"};
    const Execucao r = executar({"run", "nao-existe\x1b[2J"}, cliente, &comando);
    EXPECT_EQ(r.codigo, 127);
    // The command's name goes through the same escaping as other arguments: no raw escape byte may
    // reach the terminal.
    EXPECT_EQ(r.erros.find('\x1b'), std::string::npos);
    EXPECT_NE(r.erros.find("não consegui rodar nao-existe"), std::string::npos) << r.erros;
    EXPECT_NE(r.erros.find(": No such file or directory\n"), std::string::npos) << r.erros;
    // The hold is released even though the command never ran; otherwise the machine would stay
    // awake for nothing.
    EXPECT_EQ(cliente.pedidos.back(), "soltar");
}

TEST(LinhaDeComando, OnUntilAsksTheCopyForThatTimeOfItsLocalClock) {
    for (const char* hora : {"18:30", "0:05"}) {
        ClienteDeTeste cliente;
        EXPECT_EQ(executar({"on", "until", hora}, cliente).codigo, 0) << hora;
        // The hour and minute are sent as they are and no instant is computed here, which leaves
        // the running copy to apply its own clock.
        EXPECT_EQ(cliente.pedidos, std::vector<std::string>{std::string("ligarAteAHora ") + (hora[0] == '0' ? "0:5" : "18:30")});
    }
}

TEST(LinhaDeComando, TheHelpListsEveryExitCode) {
    ClienteDeTeste cliente;
    const std::string ajuda = executar({"--help"}, cliente).saida;
    for (int codigo : {LinhaDeComando::Saida::feito, LinhaDeComando::Saida::travaRecusada,
                       LinhaDeComando::Saida::argumentosRuins, LinhaDeComando::Saida::naoAberto,
                       LinhaDeComando::Saida::semConversa}) {
        // Looks for the code at the start of a help line, indented by two spaces and followed by
        // two more, so a digit elsewhere in the text can't satisfy it.
        EXPECT_NE(ajuda.find("\n  " + std::to_string(codigo) + "  "), std::string::npos) << codigo;
    }
}

TEST(LinhaDeComando, WatchWritesOneLinePerChange) {
    ClienteDeTeste cliente;
    plataforma::SituacaoDeControle a{false, false, 0, "", "telaAcesa", "Dormindo normalmente"};
    plataforma::SituacaoDeControle b{true, false, 0, "manual", "telaAcesa", "Acordado até você desligar"};
    auto soModo = b;
    soModo.modo = "macLigado";  // no field the plain line shows
    cliente.mudancas = {a, b, soModo, a};
    // Four situations give three lines, because the second and third read the same as text. The
    // last equals the first but is printed again: a line is compared with the one just before it,
    // not with all earlier ones.
    EXPECT_EQ(executar({"watch"}, cliente).saida, "Dormindo normalmente\nAcordado até você desligar\nDormindo normalmente\n");
    const Execucao json = executar({"watch", "--json"}, cliente);
    // The mode is a field of the JSON, so here the third situation does differ and all four are
    // written.
    EXPECT_EQ(std::count(json.saida.begin(), json.saida.end(), '\n'), 4);
    cliente.mudancas = {b};
    EXPECT_EQ(executar({"status"}, cliente).saida, "Acordado até você desligar\n");
}

// Nembra quits and starts again while a status bar watches: one line says it stopped, and the
// new copy's lines follow; a watch started with no copy says so at once and waits.
TEST(LinhaDeComando, WatchFollowsNembraAcrossQuitsAndStarts) {
    ClienteDeTeste cliente;
    const plataforma::SituacaoDeControle a{false, false, 0, "", "telaAcesa", "Dormindo normalmente"};
    const plataforma::SituacaoDeControle b{true, false, 0, "manual", "telaAcesa", "Acordado até você desligar"};
    // Left empty on purpose: in the script an empty entry means that no copy is running.
    const std::optional<plataforma::SituacaoDeControle> parado;
    struct Caso {
        std::vector<std::optional<plataforma::SituacaoDeControle>> mudancas;
        std::string linhas;
    };
    const std::vector<Caso> casos{
        {{b, parado, a}, "Acordado até você desligar\nNembra não está aberto.\nDormindo normalmente\n"},
        {{parado, b}, "Nembra não está aberto.\nAcordado até você desligar\n"},
        // Asked again while it stays away: still one line.
        {{a, parado, parado, a}, "Dormindo normalmente\nNembra não está aberto.\nDormindo normalmente\n"},
    };
    for (const auto& c : casos) {
        cliente.mudancas = c.mudancas;
        const Execucao r = executar({"watch"}, cliente);
        EXPECT_EQ(r.saida, c.linhas);
        // It ends only when the bus does, which is no longer talking to Nembra.
        EXPECT_EQ(r.codigo, LinhaDeComando::Saida::semConversa);
    }
    cliente.mudancas = {b, parado};
    const Execucao waybar = executar({"watch", "--waybar"}, cliente);
    // Finds where the last line begins. The search starts at the second-to-last character to step
    // over the final newline, and so stops at the one that ends the line before.
    const auto fim = waybar.saida.rfind('\n', waybar.saida.size() - 2);
    ASSERT_NE(fim, std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(waybar.saida.substr(fim + 1))["class"], "parado");
}

TEST(HoraDoDia, ReadsHoursAndMinutesOnly) {
    using H = HoraDoDia::Hora;
    // The hour takes one or two digits but the minute needs exactly two, so "0:00" reads and "1:5"
    // doesn't. Surrounding spaces, seconds and a full-width digit are refused.
    const std::vector<std::pair<const char*, std::optional<H>>> casos{
        {"18:30", H{18, 30}}, {"0:00", H{0, 0}},     {"09:05", H{9, 5}},    {"23:59", H{23, 59}},
        {"24:00", {}},        {"12:60", {}},        {"1:5", {}},           {"123:00", {}},
        {"", {}},             {":30", {}},          {"18:", {}},           {"18.30", {}},
        {"-1:30", {}},        {"18:30:00", {}},     {" 18:30", {}},        {"1８:30", {}},
    };
    for (const auto& [texto, hora] : casos) EXPECT_EQ(HoraDoDia::ler(texto), hora) << texto;
}

TEST(HoraDoDia, TheNextSuchTimeIsTodayOrTomorrowOnTheLocalClock) {
    const QTimeZone berlim("Europe/Berlin");
    // The zone comes from the time zone data on the machine; without it the cases below would mean
    // nothing.
    ASSERT_TRUE(berlim.isValid());
    // The trailing Z in each text makes it UTC, so the result doesn't depend on the zone of the
    // machine running the test.
    const auto em = [&](const char* quando) {
        return QDateTime::fromString(QString::fromLatin1(quando), Qt::ISODate).toMSecsSinceEpoch();
    };
    struct Caso {
        const char* nome;
        const char* agora;  // UTC
        HoraDoDia::Hora hora;
        const char* esperado;  // UTC
    };
    // Berlin is two hours ahead of UTC in summer, so 18:30 there is 16:30Z. In the spring row
    // 08:00 falls after the change and is 06:00Z, ten real hours after 21:00 the evening before.
    // In autumn the offset drops to one hour, giving 07:00Z. Adding a fixed 24 hours or reusing
    // today's offset would be an hour out.
    const Caso casos[] = {
        {"later today", "2024-06-10T10:00:00Z", {18, 30}, "2024-06-10T16:30:00Z"},
        {"already past: tomorrow", "2024-06-10T17:00:00Z", {18, 30}, "2024-06-11T16:30:00Z"},
        {"this very minute counts as past", "2024-06-10T16:30:00Z", {18, 30}, "2024-06-11T16:30:00Z"},
        {"a second before it is still today", "2024-06-10T16:29:59Z", {18, 30}, "2024-06-10T16:30:00Z"},
        {"across the spring change the clock keeps the wall time", "2024-03-30T20:00:00Z", {8, 0},
         "2024-03-31T06:00:00Z"},
        {"across the autumn change too", "2024-10-26T20:00:00Z", {8, 0}, "2024-10-27T07:00:00Z"},
    };
    for (const auto& c : casos) {
        // The current time goes in as seconds and the answer comes back in milliseconds, hence the
        // division on one side only.
        EXPECT_EQ(HoraDoDia::proxima(c.hora, static_cast<double>(em(c.agora)) / 1000, berlim), em(c.esperado)) << c.nome;
    }
    // A time the clock skips that night: the instant it jumps past it.
    EXPECT_EQ(HoraDoDia::proxima({2, 30}, static_cast<double>(em("2024-03-30T23:00:00Z")) / 1000, berlim),
              em("2024-03-31T01:00:00Z"));
}
