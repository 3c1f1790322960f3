// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's help and the man page made from it at build time.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/linha_de_comando/ajuda.hpp"
#include "app/linha_de_comando/linha_de_comando.hpp"
#include "plataforma/textos_qt.hpp"
#include "tests/support/textos_de_teste.hpp"

using namespace lumora;
namespace Ajuda = LinhaDeComando::Ajuda;

namespace {

const plataforma::TextosQt& ingles() {
    static const plataforma::TextosQt t(NEMBRA_QM_INGLES, QLocale(QLocale::English, QLocale::UnitedStates));
    return t;
}

std::size_t colunas(const std::string& linha) {
    std::size_t n = 0;
    for (unsigned char c : linha) n += (c & 0xC0) != 0x80;
    return n;
}

// The man page's text as one line: fonts and escapes gone, every run of white space one space.
std::string manualEmTexto() {
    std::ifstream f(NEMBRA_MANUAL);
    std::stringstream s;
    s << f.rdbuf();
    std::string t = std::regex_replace(s.str(), std::regex(R"(\\f[BIRP]|\\,|\\/)"), "");
    t = std::regex_replace(t, std::regex(R"(\\-)"), "-");
    return std::regex_replace(t, std::regex(R"(\s+)"), " ");
}

}  // namespace

// Every verb, option, exit code and file of `--help` is an item of the man page, with the same
// words beside it.
TEST(Ajuda, TheManPageHasEveryItemOfTheHelp) {
    const std::string manual = manualEmTexto();
    ASSERT_FALSE(manual.empty()) << NEMBRA_MANUAL;
    EXPECT_NE(manual.find(".SH SYNOPSIS .B nembra [command]"), std::string::npos) << manual;
    std::size_t itens = 0;
    for (const Ajuda::Secao& s : Ajuda::secoes()) {
        for (const Ajuda::Entrada& e : s.entradas) {
            const std::string item = ".TP " + ingles().texto(e.termo) + " " + ingles().texto(e.descricao);
            EXPECT_NE(manual.find(item), std::string::npos) << item;
            ++itens;
        }
    }
    // Nothing else is listed there.
    std::size_t noManual = 0;
    for (std::size_t i = manual.find(".TP "); i != std::string::npos; i = manual.find(".TP ", i + 1)) ++noManual;
    EXPECT_EQ(noManual, itens);
}

// The help as both languages print it: each section's title, then its items, every line within
// 79 columns and the descriptions in one column.
TEST(Ajuda, EachItemStartsInItsColumnAndNoLineIsTooLong) {
    const TextosDeTeste portugues;
    for (const Localizacao* textos : {static_cast<const Localizacao*>(&portugues), static_cast<const Localizacao*>(&ingles())}) {
        const std::string ajuda = Ajuda::texto(*textos);
        std::istringstream linhas(ajuda);
        std::string linha;
        while (std::getline(linhas, linha)) EXPECT_LE(colunas(linha), 79u) << linha;
        for (const Ajuda::Secao& s : Ajuda::secoes()) {
            EXPECT_NE(ajuda.find("\n\n" + textos->texto(s.titulo) + "\n"), std::string::npos) << s.titulo;
            for (const Ajuda::Entrada& e : s.entradas) {
                const std::string termo = "\n  " + textos->texto(e.termo);
                const std::size_t onde = ajuda.find(termo);
                ASSERT_NE(onde, std::string::npos) << e.termo;
                // The description's first word starts at column 27, on the term's line or the next.
                const std::size_t depois = onde + termo.size();
                const std::size_t inicio = ajuda.find_first_not_of(" \n", depois);
                const std::size_t comecoDaLinha = ajuda.rfind('\n', inicio - 1) + 1;
                EXPECT_EQ(colunas(ajuda.substr(comecoDaLinha, inicio - comecoDaLinha)), 27u) << e.termo;
                const std::string primeira = textos->texto(e.descricao).substr(0, textos->texto(e.descricao).find(' '));
                EXPECT_EQ(ajuda.compare(inicio, primeira.size(), primeira), 0) << e.termo;
            }
        }
    }
}
