// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace plataforma {

// Runs other programs, always with an argument vector: no text ever reaches a shell unquoted.
class Tarefas {
public:
    virtual ~Tarefas() = default;

    // Starts a program that outlives us; false when it could not be started.
    virtual bool iniciar(const std::string& programa, const std::vector<std::string>& argumentos) = 0;
    // The same, telling why: none when the program started, else the system's description of
    // what stopped it.
    virtual std::optional<std::string> iniciarOuErro(const std::string& programa,
                                                     const std::vector<std::string>& argumentos) {
        if (iniciar(programa, argumentos)) return std::nullopt;
        return "could not start " + programa;
    }

    struct Resultado {
        int codigo = -1;
        std::string saida;  // standard output
    };
    // Runs a program to its end (bounded by `limite`) and answers its exit code and output;
    // none when it could not be started or did not finish in time.
    virtual std::optional<Resultado> executar(const std::string& programa,
                                              const std::vector<std::string>& argumentos,
                                              std::chrono::milliseconds limite) = 0;

    // This process's identifier.
    virtual long processo() const = 0;
};

}  // namespace plataforma
