// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

#include "plataforma/informacoes_do_sistema.hpp"

namespace plataforma {

// Reads /sys, /etc and /proc under a root given at construction (tests pass a fixture tree);
// the kernel's machine name comes from uname.
class InformacoesDoSistemaLinux : public InformacoesDoSistema {
public:
    explicit InformacoesDoSistemaLinux(std::filesystem::path raiz = "/") : raiz_(std::move(raiz)) {}

    // "hw.model": the DMI product name, else the device tree's model; "hw.machine": uname's
    // machine; "sysctl.proc_translated" (integer): 1 when a translation layer runs this build.
    std::optional<std::string> sysctl(std::string_view nome) const override;
    std::optional<std::int32_t> sysctlInteiro(std::string_view nome) const override;
    // NAME and VERSION_ID of os-release.
    SistemaOperacional sistemaOperacional() const override;
    std::string nomeDoProcesso() const override;
    std::vector<std::string> nomesDoAmbiente() const override;

private:
    std::filesystem::path raiz_;
};

// An os-release file's NAME ("Linux" when absent) and VERSION_ID as major.minor.patch: the
// leading numeric components as written, padded with zeros ("12" gives "12.0.0", "22.04" gives
// "22.04.0"); a version that does not begin with a number is kept as written.
SistemaOperacional lerOsRelease(std::string_view conteudo);

// The architecture this program was built for, in uname's words ("x86_64", "aarch64").
std::string_view arquiteturaCompilada();

// Whether a translation layer runs a build for `compilada`: the kernel (uname's machine) or the
// processor described by /proc/cpuinfo is of another family. 32-bit builds on their own
// family's 64-bit kernels run natively.
bool traducaoDetectada(std::string_view compilada, std::string_view maquina, std::string_view cpuinfo);

}  // namespace plataforma
