// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace plataforma {

// How a command run in the foreground ended, in the shell's numbers.
struct FimDoComando {
    // Its exit status; 128 + N when signal N ended it; 126 when it could not be run, 127 when
    // it was not found.
    int codigo = 0;
    // Why it never started; empty when it ran.
    std::string erro;

    bool operator==(const FimDoComando&) const = default;
};

// Runs a command as a child that shares this process's terminal, standard input, output and
// error, and waits for it. SIGINT, SIGTERM, SIGHUP and SIGQUIT sent to this process reach the
// child; those the terminal sends to the whole foreground group reach it once, not twice.
class ComandoEmPrimeiroPlano {
public:
    virtual ~ComandoEmPrimeiroPlano() = default;
    // `argumentos` is the command and its arguments; the command is looked up in PATH.
    virtual FimDoComando rodar(const std::vector<std::string>& argumentos) = 0;
};

}  // namespace plataforma
