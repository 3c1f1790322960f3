// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/valor.hpp"

// Property lists on disk as typed values, through libplist.
namespace plataforma::plist {

// `naoRegular`: a folder, FIFO, device or socket stands under the file's name (through a link
// too); it is never read, and never to be replaced.
enum class Estado { lido, ausente, ilegivel, naoRegular };

// How deep a value may nest (a list in a list counts two): far past what any program stores, and
// shallow enough that the XML writer, which indents every level, gives back a file the reader
// takes. An entry of the root nested deeper is left out of the values; the rest of the file is
// read, and the reading says the file holds more than its values.
inline constexpr int profundidadeMaxima = 1024;

struct Leitura {
    Estado estado;
    lumora::Valor::Dicionario valores;  // empty unless read
    // Read, but an entry was left out: written back from the values alone, the file would lose it.
    bool incompleta = false;
};

// A property list file (XML or binary) whose root is a dictionary, read through the bounded
// reader. Anything else, a value the typed model has no kind for, a file larger than the reader
// takes, or one that cannot be opened, is `ilegivel`. Texts and keys that are no valid UTF-8 are
// repaired.
Leitura lerArquivo(const std::filesystem::path& arquivo);
std::optional<lumora::Valor::Dicionario> lerDicionario(std::string_view conteudo);
// The same, saying whether an entry was left out.
std::optional<lumora::Valor::Dicionario> lerDicionario(std::string_view conteudo, bool& incompleta);

// The dictionary as an XML property list.
std::string paraXml(const lumora::Valor::Dicionario& valores);

// The value as a fresh read of the file gives it back: an XML date holds whole seconds, and
// libplist keeps them in 32 bits from 2001 (December 1933 to January 2069), so a date is cut
// down to that; texts end at their first NUL, and are repaired to valid UTF-8.
lumora::Valor comoNoArquivo(lumora::Valor valor);

}  // namespace plataforma::plist
