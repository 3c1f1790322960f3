// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "app/welcome/boas_vindas_do_app.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/textos_qt.hpp"
#include "tests/support/textos_de_teste.hpp"

using namespace lumora;
namespace BV = sorvkit::BoasVindas;

// With an empty table each text comes back as its key, so this pins the Portuguese keys
// themselves, along with the colour and the order of the gestures.
TEST(BoasVindasDoApp, ThisApplicationsContentWithTheKeysAsTexts) {
    const BV::Conteudo c = BoasVindasDoApp::conteudo(
        {{"CFBundleShortVersionString", "2.3"}, {"CFBundleVersion", "41"}}, TextosDeTeste());
    const BV::Conteudo esperado{
        "Bem-vindo ao Nembra",
        QColor(0x1B, 0x21, 0x40),
        "Nembra",
        "TX-09 \u00B7 MAC ACORDADO",
        "Seu Mac acordado só quando você precisa.",
        {{"Clique", "Clique no olho da barra para manter o Mac acordado. Outro clique desliga."},
         {"Botão direito", "Escolha por quanto tempo e se a tela fica acesa."},
         {"Gatilhos", "Deixe ligar sozinho na tomada, com monitor ou com um app aberto."}},
        "O ícone fica na barra de menus, perto do relógio.",
        "Versão 2.3 (41)",
        "Começar",
    };
    EXPECT_EQ(c, esperado);
}

// The version falls back to 1.0 and the build to 1, each on its own: a missing one does not
// discard the other.
TEST(BoasVindasDoApp, VersionFallsBackPerKey) {
    const TextosDeTeste textos;
    // In the last row both keys are present, but as a number and a list instead of texts, and
    // count as missing.
    const std::vector<std::pair<Valor::Dicionario, std::string>> casos = {
        {{}, "Versão 1.0 (1)"},
        {{{"CFBundleShortVersionString", "2.3"}}, "Versão 2.3 (1)"},
        {{{"CFBundleVersion", "41"}}, "Versão 1.0 (41)"},
        {{{"CFBundleShortVersionString", 2}, {"CFBundleVersion", Valor::Lista{"41"}}}, "Versão 1.0 (1)"},
    };
    for (const auto& [informacoes, versao] : casos)
        EXPECT_EQ(BoasVindasDoApp::conteudo(informacoes, textos).versao, versao);
}

TEST(BoasVindasDoApp, InEnglishWithTheBundlesTable) {
    const plataforma::TextosQt ingles(NEMBRA_QM_INGLES, QLocale(QLocale::English, QLocale::UnitedStates));
    // Fatal, because without the table the comparisons below would say nothing about the
    // translations.
    ASSERT_TRUE(ingles.temTabela());
    const BV::Conteudo c = BoasVindasDoApp::conteudo({{"CFBundleShortVersionString", "1.0.0"}}, ingles);
    EXPECT_EQ(c.titulo, "Welcome to Nembra");
    EXPECT_EQ(c.codigo, "TX-09 \u00B7 MAC AWAKE");
    EXPECT_EQ(c.frase, "Your Mac awake only when you need it.");
    EXPECT_EQ(c.gestos.at(1), (BV::Gesto{"Right-click", "Choose for how long, and whether the screen stays on."}));
    EXPECT_EQ(c.dica, "The icon sits in the menu bar, near the clock.");
    // Only the version is given, so the build number falls back to 1 here as well.
    EXPECT_EQ(c.versao, "Version 1.0.0 (1)");
    EXPECT_EQ(c.botao, "Get Started");
}

TEST(BoasVindasDoApp, EverythingButTheNameIsLocalised) {
    // The entry for "Nembra" is a decoy: if the name were looked up in the table, "Not this one"
    // would show up in `nome`.
    const TextosDeTeste ingles({{"Bem-vindo ao Nembra", "Welcome to Nembra"},
                                {"Nembra", "Not this one"},
                                {"Botão direito", "Right-click"},
                                {"Versão %@ (%@)", "Version %@ (build %@)"},
                                {"Começar", "Get Started"}});
    const BV::Conteudo c = BoasVindasDoApp::conteudo({{"CFBundleVersion", "7"}}, ingles);
    EXPECT_EQ(c.titulo, "Welcome to Nembra");
    EXPECT_EQ(c.nome, "Nembra");
    EXPECT_EQ(c.gestos.at(1).rotulo, "Right-click");
    // This text has no entry in the table and stays in Portuguese, next to a translated label.
    EXPECT_EQ(c.gestos.at(1).explicacao, "Escolha por quanto tempo e se a tela fica acesa.");
    // The translated format is filled in the same order, version then build: 1.0 is the fallback
    // and 7 comes from the dictionary.
    EXPECT_EQ(c.versao, "Version 1.0 (build 7)");
    EXPECT_EQ(c.botao, "Get Started");
}

TEST(BoasVindasDoApp, TheBuiltBundleCarriesTheBrandFont) {
    namespace fs = std::filesystem;
    const fs::path pacote = NEMBRA_PACOTE;
    // The bundle is found from the path of the executable inside it, so the test does not have to
    // run from within the bundle.
    const plataforma::Pacote p(pacote / "Contents/MacOS/Nembra", {{"pt-BR"}, pacote / "sem-defaults"});
    ASSERT_TRUE(p.ehPacote());
    const auto fonte = p.recurso("barlow-condensed-latin-800-normal", "woff2", "Fontes");
    ASSERT_TRUE(fonte.has_value());
    // Both sides are made canonical, so a symbolic link or a dot in either path does not make
    // equal files look different.
    EXPECT_EQ(fs::weakly_canonical(*fonte), fs::weakly_canonical(pacote / "Contents/Resources/Fontes/barlow-condensed-latin-800-normal.woff2"));
    // Comparing sizes catches an empty or truncated copy, though not a different file of the same
    // length.
    EXPECT_EQ(fs::file_size(*fonte), fs::file_size(NEMBRA_FONTE_DA_MARCA));
}
