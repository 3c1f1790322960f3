// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/comando_em_primeiro_plano.hpp"

namespace plataforma {

// posix_spawnp with the signal mask emptied and the forwarded signals at their defaults; the
// signals that reach this process meanwhile go through a pipe to the waiting loop.
class ComandoEmPrimeiroPlanoLinux : public ComandoEmPrimeiroPlano {
public:
    FimDoComando rodar(const std::vector<std::string>& argumentos) override;
};

}  // namespace plataforma
