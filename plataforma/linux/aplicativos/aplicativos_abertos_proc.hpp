// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "plataforma/aplicativos_abertos.hpp"

namespace plataforma {

// The running copies of a bundle among the processes of this user: those whose executable lies
// in a bundle with that identifier, except the bundle's command line (its executable started with
// a verb, `verbosDaLinhaDeComando`), which only talks to a copy. Each is held through a pidfd opened before the process was
// examined, so a signal never reaches a process that took over a recycled pid; a readable pidfd
// means the process has ended. "Terminate" is SIGTERM, "force" is SIGKILL.
class AplicativosAbertosProc : public AplicativosAbertos {
public:
    explicit AplicativosAbertosProc(std::filesystem::path proc = "/proc");

    std::vector<std::unique_ptr<AplicativoAberto>> comIdentificador(const std::string& identificador) override;

private:
    std::filesystem::path proc_;
};

}  // namespace plataforma
