// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/tarefas.hpp"

namespace plataforma {

// Carries out the Tarefas interface with child processes, started and left alone or run to their
// end under a time limit. It has no fields of its own, so calls share no state here.
class TarefasLinux : public Tarefas {
public:
    bool iniciar(const std::string& programa, const std::vector<std::string>& argumentos) override;
    std::optional<std::string> iniciarOuErro(const std::string& programa,
                                             const std::vector<std::string>& argumentos) override;
    std::optional<Resultado> executar(const std::string& programa, const std::vector<std::string>& argumentos,
                                      std::chrono::milliseconds limite) override;
    long processo() const override;
};

}  // namespace plataforma
