// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/leitor_de_pastas.hpp"

namespace plataforma {

// Hidden entries are those whose names begin with "."; modification times follow symbolic links.
class LeitorDePastasLinux : public LeitorDePastas {
public:
    std::optional<std::vector<EntradaDePasta>> listar(const std::filesystem::path& pasta) const override;
    std::optional<std::vector<std::uint8_t>> lerComeco(const std::filesystem::path& arquivo,
                                                       std::size_t maximo) const override;
};

}  // namespace plataforma
