// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/relatorios_de_erro_linux.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "plataforma/relatorios_de_erro.hpp"

namespace plataforma {

namespace {

// Works out where an application's crash reports belong, without creating the folder. The
// one-argument form takes the state folder from the environment and the home from HOME, the user
// database or "/", in that order, then passes them to the form that only builds the path.
std::filesystem::path casaDoUsuario() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    passwd p{};
    passwd* r = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, so r is checked too.
    if (getpwuid_r(getuid(), &p, buffer.data(), buffer.size(), &r) == 0 && r != nullptr && r->pw_dir != nullptr) {
        return r->pw_dir;
    }
    return "/";
}

}  // namespace

std::filesystem::path pastaDeRelatoriosDeErro(std::string_view aplicativo, const char* xdgStateHome,
                                              const std::filesystem::path& casa) {
    std::filesystem::path estado;
    if (xdgStateHome != nullptr && xdgStateHome[0] == '/') {
        estado = xdgStateHome;
    } else {
        estado = casa / ".local" / "state";
    }
    // A zero byte would cut the path short in a system call.
    const bool seguro = !aplicativo.empty() && aplicativo != "." && aplicativo != ".." &&
                        aplicativo.find('/') == std::string_view::npos && aplicativo.find('\0') == std::string_view::npos;
    return estado / (seguro ? std::string(aplicativo) : std::string("app")) / "DiagnosticReports";
}

std::filesystem::path pastaDeRelatoriosDeErro(std::string_view aplicativo) {
    return pastaDeRelatoriosDeErro(aplicativo, std::getenv("XDG_STATE_HOME"), casaDoUsuario());
}

}  // namespace plataforma
