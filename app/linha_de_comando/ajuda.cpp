// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/linha_de_comando/ajuda.hpp"

#include <array>
#include <string_view>

#include "app/linha_de_comando/linha_de_comando.hpp"

namespace lumora::LinhaDeComando::Ajuda {

namespace {

// Holds the command line's help as constant tables and renders them as two-column plain text. The
// tables are grouped into sections, printed in the order todas lists them. secoes hands them out
// as they are, while texto passes titles, terms and descriptions through the string table first
// and measures afterwards, so the columns fit the translated words. colunas does the measuring and
// quebrar wraps the descriptions.
constexpr Entrada comandos[] = {
    {"on [DURAÇÃO]",
     "mantém o computador acordado por DURAÇÃO: 15m, 1h30m, 90s, 2h, 1d (até 7 dias) ou forever; sem DURAÇÃO, "
     "até você desligar"},
    {"on until HH:MM", "mantém o computador acordado até a próxima vez que o relógio marcar HH:MM (hora local)"},
    {"off", "desliga"},
    {"toggle", "liga ou desliga, como um clique no ícone"},
    {"run [--tela|--sistema] [--] COMANDO [ARGUMENTOS...]",
     "roda COMANDO e mantém o computador acordado até ele acabar (--tela: a tela fica acesa; --sistema: só o "
     "sistema; sem opção, o modo dos ajustes); sai com o código do COMANDO (128+N quando o sinal N o encerrou); "
     "Ctrl-C e os sinais chegam ao COMANDO"},
    {"status [--json]", "diz como está"},
    {"watch [--json|--waybar]",
     "uma linha a cada mudança, para barras de status; segue o Nembra quando ele fecha e abre de novo"},
    {"--help, -h", "mostra esta ajuda"},
    {"--version", "mostra a versão"},
};

constexpr Entrada opcoes[] = {
    {"--json",
     "status e watch: um objeto JSON por linha, com aberto, acordado, falhou, fim (milissegundos desde 1970, 0 sem "
     "fim), motivo, modo e texto"},
    {"--waybar", "watch: o formato de um módulo custom do waybar, com text, tooltip, alt e class (acordado, normal, "
                 "falhou ou parado)"},
};

// The text of each code `executar` answers; a new code is one more line.
constexpr std::array codigos = {
    std::pair{Saida::feito, "feito"},
    std::pair{Saida::travaRecusada, "o sistema não deixou manter o computador acordado (on, toggle)"},
    std::pair{Saida::argumentosRuins, "argumentos errados; nada foi pedido ao Nembra"},
    std::pair{Saida::naoAberto, "o Nembra não está aberto (status)"},
    std::pair{Saida::semConversa, "não consegui falar com o Nembra: sem barramento da sessão, ou quem responde não é ele"},
};

// The codes as entries: their terms are the numbers.
constexpr auto entradasDosCodigos = [] {
    // Terms are single digits picked by the code's value, not by its row. A code above 9 would
    // index past numeros and, in this constexpr initializer, fail to compile.
    constexpr const char* numeros[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    std::array<Entrada, codigos.size()> e{};
    for (std::size_t i = 0; i < codigos.size(); ++i) e[i] = {numeros[codigos[i].first], codigos[i].second};
    return e;
}();

constexpr Entrada arquivos[] = {
    {"$XDG_CONFIG_HOME/com.sorvane.nembra.plist", "as preferências (sem XDG_CONFIG_HOME, em ~/.config)"},
    {"$XDG_CONFIG_HOME/autostart/com.sorvane.nembra.desktop", "existe enquanto o Nembra abre com o computador"},
    {"$XDG_STATE_HOME/com.sorvane.nembra/DiagnosticReports",
     "os relatórios de queda (sem XDG_STATE_HOME, em ~/.local/state)"},
};

// The exit codes right after the commands: help2man makes "Options:" a section of its own, and
// whatever follows it would read as part of it.
constexpr Secao todas[] = {
    {"Comandos:", comandos},
    {"Códigos de saída:", entradasDosCodigos},
    {"Opções:", opcoes},
    {"Arquivos:", arquivos},
};

// Descriptions get 79 - 27 = 52 columns.
constexpr std::size_t largura = 79;
constexpr std::size_t recuo = 2;
constexpr std::size_t coluna = 27;  // where descriptions start

// Characters on screen, for the columns: one per code point.
std::size_t colunas(std::string_view texto) {
    std::size_t n = 0;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so the two bytes of "ç" count as one
    // column.
    for (unsigned char c : texto) n += (c & 0xC0) != 0x80;
    return n;
}

// `descricao` from `coluna` on, broken between words before `largura`.
void quebrar(std::string& saida, std::string_view descricao, std::size_t ocupadas) {
    // linha counts the columns already used; primeira says that no word has been written on this
    // line yet, so the next one takes no space before it.
    std::size_t linha = ocupadas;
    bool primeira = true;
    while (!descricao.empty()) {
        const std::size_t fim = descricao.find(' ');
        const std::string_view palavra = descricao.substr(0, fim);
        descricao = fim == std::string_view::npos ? std::string_view() : descricao.substr(fim + 1);
        // The 1 is the joining space: from column 70 an 8-column word ends at 79 and stays, a
        // 9-column one wraps. The first word of a line is never wrapped, so one wider than the
        // room left overruns it.
        if (!primeira && linha + 1 + colunas(palavra) > largura) {
            saida += "\n" + std::string(coluna, ' ');
            linha = coluna;
            primeira = true;
        }
        if (!primeira) {
            saida += ' ';
            ++linha;
        }
        saida += palavra;
        linha += colunas(palavra);
        primeira = false;
    }
}

}  // namespace

// Views the static tables untranslated; the span stays valid for the whole run.
std::span<const Secao> secoes() { return todas; }

std::string texto(const Localizacao& textos) {
    std::string t = textos.texto("Uso: nembra [comando]") + "\n" + textos.texto("Sem comando, abre o Nembra.");
    for (const Secao& s : todas) {
        t += "\n\n" + textos.texto(s.titulo);
        for (const Entrada& e : s.entradas) {
            const std::string termo = textos.texto(e.termo);
            t += "\n" + std::string(recuo, ' ') + termo;
            // The indent counts too: "watch [--json|--waybar]" takes 2 + 23 = 25 columns, which
            // leaves exactly the two-space gap; one column more moves the description down.
            std::size_t ocupadas = recuo + colunas(termo);
            // A term that reaches the descriptions' column has its description on the next line.
            if (ocupadas + 2 > coluna) {
                t += "\n";
                ocupadas = 0;
            }
            t += std::string(coluna - ocupadas, ' ');
            // The padding ends at coluna whether or not the term took its own line, so wrapping
            // starts counting there.
            quebrar(t, textos.texto(e.descricao), coluna);
        }
    }
    // The text ends without a newline.
    return t;
}

}  // namespace lumora::LinhaDeComando::Ajuda
