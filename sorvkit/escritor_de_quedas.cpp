// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/escritor_de_quedas.hpp"

#include "plataforma/relatorios_de_erro.hpp"

namespace sorvkit::EscritorDeQuedas {

bool instalar(const std::filesystem::path& pasta, std::string_view executavel, const Informacoes& info) {
    return plataforma::instalarEscritorDeQuedas(
        pasta, executavel, {info.nome, info.versao + " (" + info.compilacao + ")", info.macOS});
}

}  // namespace sorvkit::EscritorDeQuedas
