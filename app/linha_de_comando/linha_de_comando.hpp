// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/localizacao.hpp"
#include "plataforma/controle.hpp"

namespace plataforma {
class ComandoEmPrimeiroPlano;
class Relogio;
}

// The program's verbs, for shortcuts, scripts and status bars: on [DURATION | until HH:MM], off,
// toggle, run [--tela|--sistema] [--] COMMAND [ARGS…], status [--json], watch [--json|--waybar],
// --help, --version. Each talks to the running copy;
// none runs the application in this process.
namespace lumora::LinhaDeComando {

struct Comando {
    enum class Verbo { ajuda, versao, ligar, ligarAte, desligar, alternar, rodar, situacao, seguir };
    enum class Formato { texto, json, waybar };
    Verbo verbo = Verbo::ajuda;
    long long segundos = 0;  // for `ligar`: 0 until turned off
    Formato formato = Formato::texto;
    int hora = 0, minuto = 0;  // for `ligarAte`: the time of day, local
    std::string modo{};        // for `rodar`: "telaAcesa", "macLigado", or "" for the preferences'
    std::vector<std::string> comando{};  // for `rodar`: the command and its arguments
    bool operator==(const Comando&) const = default;
};

// The command of the arguments after the program's name, or the one-line error that says what
// was wrong with them, in the interface language.
std::variant<Comando, std::string> ler(const std::vector<std::string>& argumentos, const Localizacao& textos);

// One line for `status` and `watch` in a format (no newline).
std::string linha(const plataforma::SituacaoDeControle& s, Comando::Formato formato, double agora,
                  const Localizacao& textos);
// The line `watch` writes while no copy runs: the class "parado" for status bars.
std::string linhaParado(Comando::Formato formato, const Localizacao& textos);

// What the program and its tools write and read.
struct Saidas {
    std::FILE* saida = stdout;
    std::FILE* erros = stderr;
};

// How the verbs end, as `--help` lists them (app/linha_de_comando/ajuda.cpp says what each means).
namespace Saida {
inline constexpr int feito = 0;
inline constexpr int travaRecusada = 1;    // taken, but the system would not hold the machine awake
inline constexpr int argumentosRuins = 2;  // nothing was sent
inline constexpr int naoAberto = 3;        // `status` while no copy runs
inline constexpr int semConversa = 4;      // no session bus, or what answers is not Nembra
}  // namespace Saida

// Runs the arguments and answers one of the `Saida` codes, or for `run` the command's own status
// (128 + N when signal N ended it). `watch` follows Nembra across quits and starts, and ends only
// when the session bus goes away. `run` needs `rodar`.
int executar(const std::vector<std::string>& argumentos, plataforma::ClienteDeControle& cliente,
             const plataforma::Relogio& relogio, const Localizacao& textos, const std::string& versao,
             Saidas saidas = {}, plataforma::ComandoEmPrimeiroPlano* rodar = nullptr);

// Whether an argument is one of Qt's own options for a GUI application ("-session", which a
// session manager adds when it restores the application, "-platform", "-display", …): those
// start the application, not the command line.
bool opcaoDoQt(std::string_view argumento);

// Set by the light command (nembra-comando) when it hands over a request that reached the copy
// and failed: the error, reported here as that request's outcome without asking again.
inline constexpr const char* variavelDaFalhaEnviada = "NEMBRA_FALHA_DO_PEDIDO";

}  // namespace lumora::LinhaDeComando
