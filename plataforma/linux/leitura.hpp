#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace plataforma {

// Reads the whole file at `caminho`, relative to the folder open as `pasta` (or AT_FDCWD),
// into `saida`. False, with `saida` empty, when it cannot be opened or read.
bool lerArquivo(int pasta, const char* caminho, std::string& saida);

// A one-line attribute file (sysfs), without its trailing white space; none when unreadable.
std::optional<std::string> lerAtributo(const std::filesystem::path& caminho);

// `texto` without the white space at both ends.
std::string_view aparar(std::string_view texto);

}  // namespace plataforma
