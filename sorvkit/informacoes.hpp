// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/valor.hpp"
#include "plataforma/informacoes_do_sistema.hpp"

namespace sorvkit {

// The application's and the machine's details a support mail carries.
struct Informacoes {
    std::string nome;
    std::string versao;
    std::string compilacao;
    std::string macOS;  // the running system's name and version: "Debian GNU/Linux 12.0.0"
    std::string modelo;
    std::string processador;
    std::string idioma;

    bool operator==(const Informacoes&) const = default;

    // From the main bundle and this machine.
    static Informacoes doApp();
    // From a bundle's information dictionary and preferred localisations, and a system.
    static Informacoes de(const lumora::Valor::Dicionario& informacoes, const std::vector<std::string>& localizacoes,
                          const plataforma::InformacoesDoSistema& sistema);

    // A system value by name, or none.
    static std::optional<std::string> sysctl(std::string_view nome);
    static std::optional<std::string> sysctl(std::string_view nome, const plataforma::InformacoesDoSistema& sistema);
    // "Apple Silicon (Rosetta)" when a translation layer runs us, else the machine's architecture.
    static std::string processadorDe(const plataforma::InformacoesDoSistema& sistema);
    // "Debian GNU/Linux 12.0.0".
    static std::string sistemaOperacional(const plataforma::InformacoesDoSistema& sistema);

    // The process's system information service.
    static const plataforma::InformacoesDoSistema& doSistema();
};

}  // namespace sorvkit
