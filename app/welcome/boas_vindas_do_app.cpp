// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/welcome/boas_vindas_do_app.hpp"

#include "core/formato.hpp"
#include "plataforma/pacote.hpp"

namespace lumora::BoasVindasDoApp {

// Gathers the welcome window's texts, color and version line and shows them. mostrar hands
// conteudo the main bundle's dictionary and texts; conteudo works from its arguments alone, so it
// gives the same content for the same input.
sorvkit::BoasVindas::Conteudo conteudo(const Valor::Dicionario& informacoes, const Localizacao& textos) {
    const auto t = [&](std::string_view chave) { return textos.texto(chave); };
    const std::string curta = textoEm(informacoes, "CFBundleShortVersionString", "1.0");
    const std::string build = textoEm(informacoes, "CFBundleVersion", "1");
    // The values are matched by position, so their order must follow Conteudo's. In the version
    // line the short version comes before the build: with neither key present the pair is 1.0 and
    // 1.
    return {
        t("Bem-vindo ao Nembra"),
        QColor(27, 33, 64),
        "Nembra",
        t("TX-09 · MAC ACORDADO"),
        t("Seu Mac acordado só quando você precisa."),
        {
            {t("Clique"), t("Clique no olho da barra para manter o Mac acordado. Outro clique desliga.")},
            {t("Botão direito"), t("Escolha por quanto tempo e se a tela fica acesa.")},
            {t("Gatilhos"), t("Deixe ligar sozinho na tomada, com monitor ou com um app aberto.")},
        },
        t("O ícone fica na barra de menus, perto do relógio."),
        localizado(textos, "Versão %@ (%@)", {curta, build}),
        t("Começar"),
    };
}

void mostrar() {
    const auto& pacote = plataforma::Pacote::principal();
    sorvkit::BoasVindas::mostrar(
        conteudo(pacote.informacoes(), pacote.textos()),
        {pacote.informacoes(), pacote.recurso("barlow-condensed-latin-800-normal", "woff2", "Fontes")});
}

}  // namespace lumora::BoasVindasDoApp
