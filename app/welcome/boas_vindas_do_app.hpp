// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/localizacao.hpp"
#include "core/valor.hpp"
#include "sorvkit/boas_vindas.hpp"

// This application's welcome window.
namespace lumora::BoasVindasDoApp {

// The window's content: the texts looked up in `textos`, the version from `informacoes`
// ("CFBundleShortVersionString" and "CFBundleVersion", "1.0" and "1" when missing or not texts).
sorvkit::BoasVindas::Conteudo conteudo(const Valor::Dicionario& informacoes, const Localizacao& textos);

// Shows the welcome window with the main bundle's texts, version, rights line and brand font.
void mostrar();

}  // namespace lumora::BoasVindasDoApp
