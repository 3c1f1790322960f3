// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plataforma {

// Far more than any file we read from outside (preferences, desktop entries, /proc, headers).
inline constexpr std::size_t tamanhoMaximoDeLeitura = 4 * 1024 * 1024;

enum class ResultadoDaLeitura {
    lido,
    ausente,      // no such file (or a folder on the way is missing)
    naoRegular,   // a folder, FIFO, device or socket; a link, when links are not followed
    grandeDemais, // more than the limit
    falhou,       // any other error while opening or reading
};

struct ComoLer {
    std::size_t maximo = tamanhoMaximoDeLeitura;
    bool seguirLinks = true;
    // A longer file gives its first `maximo` bytes instead of `grandeDemais`.
    bool soOComeco = false;
};

// Reads the whole file at `caminho`, relative to the folder open as `pasta` (or AT_FDCWD), into
// `saida`. Opened without blocking, so a FIFO or a device cannot stall us; only a regular file
// is read, and never more than `como.maximo` bytes. `saida` is empty unless the result is `lido`.
ResultadoDaLeitura lerArquivo(int pasta, const char* caminho, std::string& saida, ComoLer como);
// The same with the default limit; true when read.
bool lerArquivo(int pasta, const char* caminho, std::string& saida);

// A one-line attribute file (sysfs), without its trailing white space; none when unreadable.
std::optional<std::string> lerAtributo(const std::filesystem::path& caminho);

// `texto` without the white space at both ends.
std::string_view aparar(std::string_view texto);

}  // namespace plataforma
