// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/ambiente.hpp"

#include <cstring>
#include <unistd.h>

namespace plataforma {

// Lists the names of the process's environment variables by walking environ to its null end and
// cutting each "NAME=value" string at its first "=".
std::vector<std::string> nomesDoAmbiente() {
    std::vector<std::string> nomes;
    for (char** v = environ; v != nullptr && *v != nullptr; ++v) {
        const char* igual = std::strchr(*v, '=');
        nomes.emplace_back(*v, igual != nullptr ? static_cast<std::size_t>(igual - *v) : std::strlen(*v));
    }
    return nomes;
}

}  // namespace plataforma
