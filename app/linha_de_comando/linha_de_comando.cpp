// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/linha_de_comando/linha_de_comando.hpp"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <nlohmann/json.hpp>

#include "app/linha_de_comando/ajuda.hpp"
#include "app/linha_de_comando/duracao.hpp"
#include "app/linha_de_comando/hora_do_dia.hpp"
#include "core/formato.hpp"
#include "core/tempo_texto.hpp"
#include "core/texto_utf8.hpp"
#include "plataforma/comando_em_primeiro_plano.hpp"
#include "plataforma/relogio.hpp"

namespace lumora::LinhaDeComando {

namespace {

using Verbo = Comando::Verbo;
using Formato = Comando::Formato;

// How much of an argument an error line repeats: enough to recognise it.
constexpr std::size_t tamanhoNoErro = 80;

// The argument goes back to the terminal escaped and cut: whatever it holds, it cannot move the
// cursor, colour the screen or flood it.
std::string erroSobre(const Localizacao& textos, const char* chave, const std::string& argumento) {
    return localizado(textos, chave, {utf8Mostravel(argumento, tamanhoNoErro)});
}

// The program's own options are known everywhere: after a verb they are one argument too many,
// not an unknown option.
bool opcaoDoPrograma(std::string_view a) {
    return std::find(plataforma::verbosDaLinhaDeComando.begin(), plataforma::verbosDaLinhaDeComando.end(), a) !=
           plataforma::verbosDaLinhaDeComando.end();
}

// What may follow a verb that takes only options: `permitidas` and nothing else, at most one.
std::optional<std::string> opcao(const std::vector<std::string>& args, std::initializer_list<const char*> permitidas,
                                 std::optional<std::string>& escolhida, const Localizacao& textos) {
    // Starts at 1 because args[0] is the verb. The return value carries only the error; the option
    // found goes out through `escolhida`, which stays empty when there was none.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool conhecida = false;
        for (const char* p : permitidas) conhecida = conhecida || a == p;
        if (!conhecida) {
            const bool desconhecida = a.starts_with("-") && !opcaoDoPrograma(a);
            return erroSobre(textos, desconhecida ? "opção desconhecida: %@" : "argumento a mais: %@", a);
        }
        // A repeated option is refused too: in "status --json --json" the second one is an
        // argument too many.
        if (escolhida) return erroSobre(textos, "argumento a mais: %@", a);
        escolhida = a;
    }
    return std::nullopt;
}

// `run`: the hold first, so the machine is already held when the command starts; the command
// runs whatever the hold's fate, and the hold ends with it (or with this process, however it ends).
int rodarSegurando(const Comando& c, plataforma::ClienteDeControle& cliente, plataforma::ComandoEmPrimeiroPlano& rodar,
                   const Localizacao& textos, const Saidas& saidas) {
    // "/usr/bin/make" is held under the name "make". A path that ends in a slash has no file name,
    // so the whole word is used below. Calling front() relies on `ler` refusing a `run` without a
    // command.
    const std::string nome = std::filesystem::path(c.comando.front()).filename().string();
    std::optional<std::string> porQue;
    if (const auto falha = cliente.segurar(nome.empty() ? c.comando.front() : nome, c.modo)) {
        // With `trava` set, the failure's text is already a full sentence about the lock and is
        // used as it is; otherwise it is a communication error and gets wrapped in one.
        porQue = falha->trava ? falha->texto : localizado(textos, "não consegui falar com o Nembra: %@", {falha->texto});
    } else {
        std::string erro;
        // A hold taken without an error may still not keep the machine awake, so the situation is
        // read back. If that read fails, `erro` is dropped and no warning is given.
        const auto s = cliente.situacao(erro);
        if (s && !s->acordado) porQue = s->texto;
    }
    if (porQue) {
        std::fprintf(saidas.erros, "nembra: %s\n",
                     localizado(textos, "aviso: %@; o comando roda assim mesmo, e o computador pode dormir", {*porQue})
                         .c_str());
        // Flushed so that the warning is out before the command starts writing to the same
        // terminal or file.
        std::fflush(saidas.erros);
    }
    const plataforma::FimDoComando fim = rodar.rodar(c.comando);
    // Called whatever happened before, even when the hold failed or the command could not start.
    cliente.soltar();
    if (!fim.erro.empty()) {
        std::fprintf(saidas.erros, "nembra: %s\n",
                     localizado(textos, "não consegui rodar %@: %@", {utf8Mostravel(c.comando.front(), tamanhoNoErro), fim.erro})
                         .c_str());
    }
    // Returned also when the command could not be run, after the message above.
    return fim.codigo;
}

}  // namespace

std::variant<Comando, std::string> ler(const std::vector<std::string>& args, const Localizacao& textos) {
    if (args.empty()) return Comando{Verbo::ajuda};
    const std::string& verbo = args.front();
    std::optional<std::string> escolhida;

    if (verbo == "--help" || verbo == "-h" || verbo == "help" || verbo == "--version" || verbo == "off" ||
        verbo == "toggle") {
        // With no option permitted, any second word is an error, and `escolhida` is left empty.
        if (auto erro = opcao(args, {}, escolhida, textos)) return *erro;
        if (verbo == "off") return Comando{Verbo::desligar};
        if (verbo == "toggle") return Comando{Verbo::alternar};
        return Comando{verbo == "--version" ? Verbo::versao : Verbo::ajuda};
    }
    // Must come before the plain `on` below, which would hand "until" to Duracao::ler and report
    // an invalid duration.
    if (verbo == "on" && args.size() >= 2 && args[1] == "until") {
        if (args.size() == 2) return textos.texto("falta a hora: use on until HH:MM");
        if (args.size() > 3) return erroSobre(textos, "argumento a mais: %@", args[3]);
        const auto h = HoraDoDia::ler(args[2]);
        if (!h) return erroSobre(textos, "hora inválida: %@ (use HH:MM, de 00:00 a 23:59)", args[2]);
        Comando c{Verbo::ligarAte};
        c.hora = h->hora;
        c.minuto = h->minuto;
        return c;
    }
    if (verbo == "run") {
        Comando c{Verbo::rodar};
        std::size_t i = 1;
        // The program's own options end at "--" or at the first word without a dash; from there
        // on, everything belongs to the command. In "run --tela make --sistema", the command is
        // "make --sistema" and the mode is "telaAcesa".
        for (; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Skipped itself, and it lets the command's own name begin with a dash.
            if (a == "--") {
                ++i;
                break;
            }
            if (a == "--tela" || a == "--sistema") {
                // One mode at most, so giving the same one twice is refused as well.
                if (!c.modo.empty()) return erroSobre(textos, "argumento a mais: %@", a);
                c.modo = a == "--tela" ? "telaAcesa" : "macLigado";
                continue;
            }
            if (a.starts_with("-")) return erroSobre(textos, "opção desconhecida: %@", a);
            break;
        }
        // Reached by "run", "run --tela" and "run --" alike. Past this check `comando` has at
        // least one element, which `rodarSegurando` needs.
        if (i >= args.size()) return textos.texto("falta o comando: use run [--tela|--sistema] [--] COMANDO");
        c.comando.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
        return c;
    }
    if (verbo == "on") {
        if (args.size() > 2) return erroSobre(textos, "argumento a mais: %@", args[2]);
        if (args.size() == 1) return Comando{Verbo::ligar, 0};
        const Duracao::Lida lida = Duracao::ler(args[1]);
        // Tests whether there is a value, not whether it is nonzero: "forever" reads as 0 seconds
        // and is valid.
        if (lida.segundos) return Comando{Verbo::ligar, *lida.segundos};
        switch (lida.problema) {
            case Duracao::Problema::zero: return erroSobre(textos, "a duração precisa ser maior que zero: %@", args[1]);
            case Duracao::Problema::longaDemais: return erroSobre(textos, "a duração passa de 7 dias: %@", args[1]);
            // Leaves the switch for the general message below, which shows examples of the format.
            case Duracao::Problema::formato: break;
        }
        return erroSobre(textos, "duração inválida: %@ (use por exemplo 15m, 1h30m, 90s, 2h ou forever)", args[1]);
    }
    if (verbo == "status") {
        if (auto erro = opcao(args, {"--json"}, escolhida, textos)) return *erro;
        return Comando{Verbo::situacao, 0, escolhida ? Formato::json : Formato::texto};
    }
    if (verbo == "watch") {
        if (auto erro = opcao(args, {"--json", "--waybar"}, escolhida, textos)) return *erro;
        Formato f = Formato::texto;
        if (escolhida) f = *escolhida == "--json" ? Formato::json : Formato::waybar;
        return Comando{Verbo::seguir, 0, f};
    }
    return erroSobre(textos, verbo.starts_with("-") ? "opção desconhecida: %@" : "comando desconhecido: %@ (veja nembra --help)",
                     verbo);
}

bool opcaoDoQt(std::string_view a) {
    static constexpr std::string_view opcoes[] = {
        "session",  "platform", "platformpluginpath", "platformtheme", "plugin",    "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "reverse", "display", "geometry", "style", "stylesheet", "widgetcount",
        "name",     "title",    "visual",   "ncols",  "cmap",  "nograb", "dograb", "sync",  "qmljsdebugger"};
    if (!a.starts_with("-")) return false;
    // One dash or two are accepted, and a value after "=" is cut off: "--platform=xcb" is looked
    // up as "platform". Without "=", find gives npos and substr keeps the whole word. The name
    // must then match an entry in full.
    a.remove_prefix(a.starts_with("--") ? 2 : 1);
    a = a.substr(0, a.find('='));
    return std::find(std::begin(opcoes), std::end(opcoes), a) != std::end(opcoes);
}

// `agora` is in Unix seconds and matters only to the waybar format, which shows the time left.
std::string linha(const plataforma::SituacaoDeControle& s, Formato formato, double agora, const Localizacao& textos) {
    switch (formato) {
        case Formato::texto: return s.texto;
        case Formato::json:
            // `linhaParado` writes the same keys, so a reader finds each field whether or not a
            // copy runs; a key added here belongs there too. "fim" stays in milliseconds. dump()
            // without an indent escapes line breaks inside strings, which keeps the object on one
            // line.
            return nlohmann::json{{"aberto", true},
                                  {"acordado", s.acordado},
                                  {"falhou", s.falhou},
                                  {"fim", s.fimEmMs},
                                  {"motivo", s.motivo},
                                  {"modo", s.modo},
                                  {"texto", s.texto},
                                  {"bateriaMinima", s.bateriaMinima},
                                  {"bateriaBaixa", s.bateriaBaixa}}
                .dump();
        case Formato::waybar: {
            // The class styles the module; "alt" picks its icon, and also tells a running command
            // and the battery guard apart.
            const std::string classe = s.falhou         ? "falhou"
                                       : s.acordado     ? "acordado"
                                       : s.bateriaBaixa ? "bateria"
                                                        : "normal";
            // Only the awake class is split by reason: after a failure "alt" stays "falhou", even
            // when a command was the reason.
            const std::string alt = classe == "acordado" && s.motivo == "comando" ? "comando" : classe;
            std::string texto;
            // An end of 0 means there is none to count down to. With an end of 1000060000 ms and
            // `agora` at 1000000, 60 seconds are left to show.
            if (s.acordado && s.fimEmMs > 0) {
                texto = TempoTexto::curto(static_cast<double>(s.fimEmMs) / 1000 - agora, textos);
            } else {
                // Tested in the same order as the class above, so that the word and the class
                // agree here.
                texto = textos.texto(s.falhou         ? "falhou"
                                     : s.acordado     ? "ligado"
                                     : s.bateriaBaixa ? "bateria"
                                                      : "desligado");
            }
            return nlohmann::json{{"text", texto}, {"tooltip", s.texto}, {"class", classe}, {"alt", alt}}.dump();
        }
    }
    // Reached only if `formato` holds none of the enum's values.
    return {};
}

std::string linhaParado(Formato formato, const Localizacao& textos) {
    const std::string frase = textos.texto("Nembra não está aberto.");
    switch (formato) {
        case Formato::texto: return frase;
        case Formato::json:
            return nlohmann::json{{"aberto", false}, {"acordado", false}, {"falhou", false},
                                  {"fim", 0},        {"motivo", ""},      {"modo", ""},
                                  {"texto", frase},  {"bateriaMinima", 0}, {"bateriaBaixa", false}}
                .dump();
        case Formato::waybar:
            return nlohmann::json{{"text", textos.texto("parado")}, {"tooltip", frase}, {"class", "parado"}, {"alt", "parado"}}
                .dump();
    }
    return {};
}

int executar(const std::vector<std::string>& argumentos, plataforma::ClienteDeControle& cliente,
             const plataforma::Relogio& relogio, const Localizacao& textos, const std::string& versao, Saidas saidas,
             plataforma::ComandoEmPrimeiroPlano* rodar) {
    // The arguments are read in full before the client is used, so a mistake in them ends here
    // without a request being sent.
    const auto lido = ler(argumentos, textos);
    if (const auto* erro = std::get_if<std::string>(&lido)) {
        std::fprintf(saidas.erros, "nembra: %s\n", erro->c_str());
        return Saida::argumentosRuins;
    }
    const Comando c = std::get<Comando>(lido);
    // Writes to the error stream in every format, so a script reading JSON from the output gets no
    // stray sentence there.
    const auto falhaDeConversa = [&](const std::string& erro) {
        std::fprintf(saidas.erros, "nembra: %s\n", localizado(textos, "não consegui falar com o Nembra: %@", {erro}).c_str());
        return Saida::semConversa;
    };
    const auto dizerQueNaoEstaAberto = [&] {
        // In the text format the sentence is the answer itself and goes to the output. For JSON it
        // goes to the error stream, since it would not parse; the exit code is the same in both
        // cases.
        std::fprintf(c.formato == Formato::texto ? saidas.saida : saidas.erros, "%s\n",
                     textos.texto("Nembra não está aberto.").c_str());
        return Saida::naoAberto;
    };

    switch (c.verbo) {
        case Verbo::ajuda: std::fprintf(saidas.saida, "%s\n", Ajuda::texto(textos).c_str()); return Saida::feito;
        case Verbo::versao: std::fprintf(saidas.saida, "Nembra %s\n", versao.c_str()); return Saida::feito;
        case Verbo::rodar: {
            // Checked before `rodarSegurando`, so nothing is held when there is no way to run the
            // command.
            if (rodar == nullptr) return falhaDeConversa("this build cannot run commands");
            return rodarSegurando(c, cliente, *rodar, textos, saidas);
        }
        case Verbo::ligar:
        case Verbo::ligarAte:
        case Verbo::desligar:
        case Verbo::alternar: {
            // These four verbs share one ending: no failure gives `feito`, a failure of the lock
            // gives `travaRecusada`, and any other failure gives `semConversa`.
            const auto falha =
                c.verbo == Verbo::ligar      ? cliente.ligar(c.segundos)
                : c.verbo == Verbo::ligarAte ? cliente.ligarAteAHora(c.hora, c.minuto)
                : c.verbo == Verbo::desligar ? cliente.desligar()
                                             : cliente.alternar();
            if (!falha) return Saida::feito;
            if (!falha->trava) return falhaDeConversa(falha->texto);
            // Taken, but nothing holds the machine: the copy's own sentence says so.
            std::fprintf(saidas.erros, "nembra: %s\n", falha->texto.c_str());
            return Saida::travaRecusada;
        }
        case Verbo::situacao: {
            if (!cliente.rodando()) return dizerQueNaoEstaAberto();
            std::string erro;
            const auto s = cliente.situacao(erro);
            // The copy can quit between the first check and this read, so it is asked for again:
            // gone means `naoAberto`, still there means the conversation itself failed.
            if (!s) return cliente.rodando() ? falhaDeConversa(erro) : dizerQueNaoEstaAberto();
            std::fprintf(saidas.saida, "%s\n", linha(*s, c.formato, relogio.agora(), textos).c_str());
            return Saida::feito;
        }
        case Verbo::seguir: {
            std::string anterior;
            bool primeira = true;
            // Both callbacks below write through here and share `anterior`, so a line equal to the
            // last one is not repeated, even across a quit and a start. The comparison is on the
            // finished line, so a waybar countdown that has moved on is written though the
            // situation is the same.
            const auto escrever = [&](const std::string& l) {
                // `anterior` starts empty, so without `primeira` an empty first line would look
                // like a repetition and be lost.
                if (!primeira && l == anterior) return;
                primeira = false;
                anterior = l;
                std::fprintf(saidas.saida, "%s\n", l.c_str());
                // Output to a pipe is normally held in a buffer until it fills, so without this a
                // status bar would get the lines late.
                std::fflush(saidas.saida);
            };
            std::string erro;
            // The callbacks capture local variables by reference, which holds because they are
            // used while this call is still following. Its return means that the following has
            // ended, so what comes next reports a failure and there is no path to `feito`.
            cliente.seguir([&](const plataforma::SituacaoDeControle& s) { escrever(linha(s, c.formato, relogio.agora(), textos)); },
                           [&] { escrever(linhaParado(c.formato, textos)); }, erro);
            return falhaDeConversa(erro);
        }
    }
    return Saida::argumentosRuins;
}

}  // namespace lumora::LinhaDeComando
