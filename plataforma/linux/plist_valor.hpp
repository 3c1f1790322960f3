#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/valor.hpp"

// Property lists on disk as typed values, through libplist.
namespace plataforma::plist {

enum class Estado { lido, ausente, ilegivel };

struct Leitura {
    Estado estado;
    lumora::Valor::Dicionario valores;  // empty unless read
};

// A property list file (XML or binary) whose root is a dictionary. Anything else, a value the
// typed model has no kind for, or a file that cannot be opened, is `ilegivel`.
Leitura lerArquivo(const std::filesystem::path& arquivo);
std::optional<lumora::Valor::Dicionario> lerDicionario(std::string_view conteudo);

// The dictionary as an XML property list.
std::string paraXml(const lumora::Valor::Dicionario& valores);

// The value as a fresh read of the file gives it back: an XML date holds whole seconds, and
// libplist keeps them in 32 bits from 2001 (December 1933 to January 2069), so a date is cut
// down to that.
lumora::Valor comoNoArquivo(lumora::Valor valor);

}  // namespace plataforma::plist
