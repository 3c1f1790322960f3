// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The whole file as it is on disk; empty when it cannot be read.
inline std::string lerArquivo(const std::filesystem::path& arquivo) {
    std::ifstream f(arquivo, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}
