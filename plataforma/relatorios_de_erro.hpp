// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plataforma {

// Where this user's crash reports of an application are kept; `aplicativo` is its identifier.
std::filesystem::path pastaDeRelatoriosDeErro(std::string_view aplicativo);

// What a crash report says of the application that crashed.
struct FichaDaQueda {
    std::string app;
    std::string versao;
    std::string sistema;
};

// Writes a crash report into `pasta` whenever the process dies of a fatal signal (SIGSEGV,
// SIGBUS, SIGILL, SIGFPE, SIGABRT), named "<executavel>-<local date and time>.ips", and then lets
// the signal kill the process as it would have. The folder is created here, never in the handler.
// False when the folder cannot be created or opened; the handlers are then left as they were.
bool instalarEscritorDeQuedas(const std::filesystem::path& pasta, std::string_view executavel,
                              const FichaDaQueda& ficha);

}  // namespace plataforma
