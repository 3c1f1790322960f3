// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sorvkit/informacoes.hpp"

namespace sorvkit {

// The support texts, in Portuguese or English, built here rather than in the string tables.
struct Textos {
    bool portugues = false;

    bool operator==(const Textos&) const = default;

    // Portuguese when the main bundle's first preferred localisation begins with "pt".
    static Textos atual();
    static Textos para(const std::vector<std::string>& localizacoesPreferidas);

    // `erro` is true when a crash report goes with the mail.
    std::string assunto(const Informacoes& info, bool erro) const;
    std::string corpo(const Informacoes& info, bool erro) const;
    std::string tituloSemApp(std::string_view endereco) const;
    std::string textoParaCopiar(std::string_view endereco, std::string_view assunto, std::string_view corpo) const;
    std::string tituloDoAviso(std::string_view app) const;

    // Appended to the body when the report cannot be attached.
    std::string notaSemAnexo() const;
    // The browser alert.
    std::string textoDoNavegador(bool comArquivo) const;
    std::vector<std::string> botoesDoNavegador() const;
    // The menu item and settings button.
    std::string itemDeMenu() const;
    // The crash alert's text and buttons.
    std::string textoDoAviso() const;
    std::vector<std::string> botoesDoAviso() const;
};

}  // namespace sorvkit
