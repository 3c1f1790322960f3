// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>

#include "core/localizacao.hpp"

// What `nembra --help` says, and so what the man page says: the man page is made at build time
// from this text (help2man, on the built program's English `--help`). Every verb, option, exit
// code and file the program knows is one entry here. Terms and descriptions are localisation
// keys, in the development language.
namespace lumora::LinhaDeComando::Ajuda {

struct Entrada {
    const char* termo;
    const char* descricao;
};

struct Secao {
    const char* titulo;  // ends with ":", the way help2man finds a section
    std::span<const Entrada> entradas;
};

// The sections in the order `--help` prints them.
std::span<const Secao> secoes();

// The whole help text (no final newline), its descriptions wrapped to 79 columns.
std::string texto(const Localizacao& textos);

}  // namespace lumora::LinhaDeComando::Ajuda
