// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "sorvkit/textos.hpp"
#include "tests/sorvkit/suporte_dubles.hpp"

using sorvkit::Informacoes;
using sorvkit::Textos;

namespace {

// Pins the wording of the support message and the facts printed in it. Textos turns a language
// flag into subject, body, alert and button texts, while Informacoes::de gathers names, versions
// and machine facts from a bundle dictionary, a localisation list and a system double. The two
// halves are tested apart, with hand-written facts for the texts, and the last test passes the
// result of de through corpo to check that they fit together.
Informacoes exemplo() {
    // The values are positional, so their order matters: the expected bodies print the second and
    // third as "1.2.0 (42)", the next three joined by middle dots, and the last after the language
    // label.
    return {"Nembra", "1.2.0", "42", "Debian GNU/Linux 12.0.0", "ThinkPad X1 Carbon", "x86_64", "pt-BR"};
}

}  // namespace

// Only the first entry decides, so {"en", "pt-BR"} is not Portuguese although the list contains
// it. A region may follow a hyphen or an underscore, the match is case-sensitive ("PT-br" fails),
// and an empty list falls back to English.
TEST(SuporteTextos, LanguageFromTheFirstPreferredLocalisation) {
    const struct {
        std::vector<std::string> localizacoes;
        bool portugues;
    } casos[] = {
        {{"pt-BR", "en"}, true}, {{"pt"}, true}, {{"pt_PT"}, true}, {{"en", "pt-BR"}, false},
        {{}, false},             {{"PT-br"}, false}, {{"es"}, false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Textos::para(c.localizacoes).portugues, c.portugues) << ::testing::PrintToString(c.localizacoes);
    }
}

// Covers the four combinations of language and error flag with the same facts. The flag alone
// picks the language of the text: the English bodies still end in "Language: pt-BR", since that
// line reports a fact. Four line breaks after the opening question leave three empty lines for the
// answer, and the body ends without a line break.
TEST(SuporteTextos, SubjectAndBodyByteForByte) {
    const Informacoes i = exemplo();
    const struct {
        bool portugues, erro;
        const char* assunto;
        const char* corpo;
    } casos[] = {
        {true, false, "Nembra 1.2.0 (42) \u2014 problema",
         "Conte o que aconteceu (e, se puder, como repetir):\n\n\n\n\u2014\nInformações do app e do Mac:\n"
         "Nembra 1.2.0 (42)\nDebian GNU/Linux 12.0.0 \u00b7 ThinkPad X1 Carbon \u00b7 x86_64\nIdioma: pt-BR"},
        {true, true, "Nembra 1.2.0 (42) \u2014 relatório de erro",
         "Se lembrar, conte o que estava fazendo quando o app fechou:\n\n\n\n\u2014\nInformações do app e do Mac:\n"
         "Nembra 1.2.0 (42)\nDebian GNU/Linux 12.0.0 \u00b7 ThinkPad X1 Carbon \u00b7 x86_64\nIdioma: pt-BR"},
        {false, false, "Nembra 1.2.0 (42) \u2014 problem",
         "Tell us what happened (and, if you can, how to make it happen again):\n\n\n\n\u2014\nApp and Mac information:\n"
         "Nembra 1.2.0 (42)\nDebian GNU/Linux 12.0.0 \u00b7 ThinkPad X1 Carbon \u00b7 x86_64\nLanguage: pt-BR"},
        {false, true, "Nembra 1.2.0 (42) \u2014 crash report",
         "If you remember, tell us what you were doing when the app quit:\n\n\n\n\u2014\nApp and Mac information:\n"
         "Nembra 1.2.0 (42)\nDebian GNU/Linux 12.0.0 \u00b7 ThinkPad X1 Carbon \u00b7 x86_64\nLanguage: pt-BR"},
    };
    for (const auto& c : casos) {
        // Setting the flag directly keeps this test independent of how para reads a localisation
        // list.
        const Textos t{c.portugues};
        EXPECT_EQ(t.assunto(i, c.erro), c.assunto);
        EXPECT_EQ(t.corpo(i, c.erro), c.corpo);
    }
    // The dashes and dots are the single characters, not look-alikes.
    EXPECT_NE(Textos{true}.assunto(i, false).find("\xE2\x80\x94"), std::string::npos);
    EXPECT_NE(Textos{true}.corpo(i, false).find(" \xC2\xB7 "), std::string::npos);
}

TEST(SuporteTextos, AlertsCopyAndMenuTexts) {
    const Textos pt{true};
    const Textos en{false};
    EXPECT_EQ(pt.tituloSemApp("a@b.c"), "Envie o relato para a@b.c");
    EXPECT_EQ(en.tituloSemApp("a@b.c"), "Send your report to a@b.c");
    // The copied text is two header lines, one empty line and then the body, whose own line breaks
    // stay as they are.
    EXPECT_EQ(pt.textoParaCopiar("a@b.c", "S", "L1\nL2"), "Para: a@b.c\nAssunto: S\n\nL1\nL2");
    EXPECT_EQ(en.textoParaCopiar("a@b.c", "S", "L1\nL2"), "To: a@b.c\nSubject: S\n\nL1\nL2");
    EXPECT_EQ(pt.tituloDoAviso("Nembra"), "O Nembra fechou inesperadamente da última vez.");
    EXPECT_EQ(en.tituloDoAviso("Nembra"), "Nembra quit unexpectedly last time.");

    // The ellipsis is the single character U+2026 in UTF-8 bytes, so three full stops would fail.
    EXPECT_EQ(pt.itemDeMenu(), "Relatar um problema\xE2\x80\xA6");
    EXPECT_EQ(en.itemDeMenu(), "Report a Problem\xE2\x80\xA6");

    EXPECT_EQ(pt.notaSemAnexo(), "(Por favor, anexe a este e-mail o arquivo do relatório que o Finder mostrou.)");
    EXPECT_EQ(en.notaSemAnexo(), "(Please attach the report file shown in the Finder to this email.)");

    // The flag only adds the sentence about attaching the report, after one space; the text before
    // it is the same in both cases.
    EXPECT_EQ(pt.textoDoNavegador(false),
              "O e-mail já está pronto. Abra no Gmail ou copie o texto para colar no seu e-mail.");
    EXPECT_EQ(pt.textoDoNavegador(true),
              "O e-mail já está pronto. Abra no Gmail ou copie o texto para colar no seu e-mail. "
              "Anexe também o arquivo do relatório que o Finder vai mostrar.");
    EXPECT_EQ(en.textoDoNavegador(true),
              "The email is ready. Open it in Gmail, or copy the text and paste it into your email. "
              "Please also attach the report file that the Finder will show.");
    // Comparing whole vectors fixes the order of the buttons as well as their labels.
    EXPECT_EQ(pt.botoesDoNavegador(), (std::vector<std::string>{"Abrir no Gmail", "Copiar texto", "Cancelar"}));
    EXPECT_EQ(en.botoesDoNavegador(), (std::vector<std::string>{"Open in Gmail", "Copy Text", "Cancel"}));

    EXPECT_EQ(pt.textoDoAviso(),
              "O macOS guardou um relatório técnico do erro. Se você enviar, vamos usá-lo para corrigir o problema. "
              "Você verá o e-mail antes de enviar.");
    EXPECT_EQ(en.textoDoAviso(),
              "macOS saved a technical report of the error. If you send it, we'll use it to fix the problem. "
              "You'll see the email before it's sent.");
    EXPECT_EQ(pt.botoesDoAviso(), (std::vector<std::string>{"Enviar relatório", "Agora não"}));
    EXPECT_EQ(en.botoesDoAviso(), (std::vector<std::string>{"Send Report", "Not Now"}));
}

// The name falls back in steps, and a value of the wrong type counts as present: with a display
// name of 5, the bundle name "nembra" is skipped and "nembra-bin" results. Version values are not
// converted either, so the number 1.5 gives "?" and not "1.5".
TEST(SuporteInformacoes, BundleValuesWithTheirFallbacks) {
    using lumora::Valor;
    SistemaDeTeste s;
    const struct {
        const char* caso;
        Valor::Dicionario info;
        std::string nome, versao, compilacao;
    } casos[] = {
        {"display name first",
         {{"CFBundleDisplayName", "Nembra"}, {"CFBundleName", "nembra"}, {"CFBundleShortVersionString", "1.0"},
          {"CFBundleVersion", "3"}},
         "Nembra", "1.0", "3"},
        {"bundle name without a display name", {{"CFBundleName", "nembra"}}, "nembra", "?", "?"},
        {"a display name that is not a text hides the bundle name",
         {{"CFBundleDisplayName", Valor(5)}, {"CFBundleName", "nembra"}}, "nembra-bin", "?", "?"},
        {"versions that are not texts", {{"CFBundleShortVersionString", Valor(1.5)}, {"CFBundleVersion", Valor(true)}},
         "nembra-bin", "?", "?"},
        {"empty dictionary", {}, "nembra-bin", "?", "?"},
    };
    for (const auto& c : casos) {
        const auto i = Informacoes::de(c.info, {"pt-BR"}, s);
        EXPECT_EQ(i.nome, c.nome) << c.caso;
        EXPECT_EQ(i.versao, c.versao) << c.caso;
        EXPECT_EQ(i.compilacao, c.compilacao) << c.caso;
    }
}

TEST(SuporteInformacoes, MachineFacts) {
    SistemaDeTeste s;
    auto i = Informacoes::de({}, {"en", "pt-BR"}, s);
    EXPECT_EQ(i.macOS, "Debian GNU/Linux 12.0.0");
    EXPECT_EQ(i.modelo, "ThinkPad X1 Carbon");
    EXPECT_EQ(i.processador, "x86_64");
    EXPECT_EQ(i.idioma, "en");

    // A translated process is reported as Apple Silicon under Rosetta, in place of the x86_64 seen
    // above.
    s.traduzido = 1;
    s.valores.erase("hw.model");
    // With an empty version the system name must stand alone, without a trailing space.
    s.so = {"Arch Linux", ""};
    i = Informacoes::de({}, {}, s);
    EXPECT_EQ(i.processador, "Apple Silicon (Rosetta)");
    EXPECT_EQ(i.modelo, "?");
    EXPECT_EQ(i.macOS, "Arch Linux");
    EXPECT_EQ(i.idioma, "?");

    s.traduzido = std::nullopt;
    // Replacing the whole map leaves the machine name as the only value, and it is passed on
    // unchanged. Once that is gone too, the result is "?".
    s.valores = {{"hw.machine", "aarch64"}};
    EXPECT_EQ(Informacoes::processadorDe(s), "aarch64");
    s.valores.clear();
    EXPECT_EQ(Informacoes::processadorDe(s), "?");
}

// The empty list is handled in two places: para chooses English, and de reports the language as
// "?". The body has to show both.
TEST(SuporteInformacoes, NoPreferredLocalisationGivesEnglishAndAQuestionMark) {
    SistemaDeTeste s;
    const auto i = Informacoes::de({{"CFBundleName", "Nembra"}}, {}, s);
    const auto t = Textos::para({});
    const auto corpo = t.corpo(i, false);
    EXPECT_TRUE(corpo.starts_with("Tell us what happened"));
    EXPECT_TRUE(corpo.ends_with("\nLanguage: ?"));
}
