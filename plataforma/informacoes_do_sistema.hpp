// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// The running system as the support mail names it: "Debian GNU/Linux" and "12.0.0".
struct SistemaOperacional {
    std::string nome;
    std::string versao;  // major.minor.patch; empty when the system gives none

    bool operator==(const SistemaOperacional&) const = default;
};

// Facts about the machine and this process.
class InformacoesDoSistema {
public:
    virtual ~InformacoesDoSistema() = default;

    // A system value by its BSD name ("hw.model", "hw.machine"); none when the system has none.
    virtual std::optional<std::string> sysctl(std::string_view nome) const = 0;
    // The same for values that are 32-bit integers ("sysctl.proc_translated").
    virtual std::optional<std::int32_t> sysctlInteiro(std::string_view nome) const = 0;

    virtual SistemaOperacional sistemaOperacional() const = 0;
    // The name this process was started under.
    virtual std::string nomeDoProcesso() const = 0;
    // The names of this process's environment variables.
    virtual std::vector<std::string> nomesDoAmbiente() const = 0;
};

}  // namespace plataforma
