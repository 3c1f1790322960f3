// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/textos.hpp"

namespace sorvkit {

namespace {

// Builds the support texts from a single flag, portugues, which para sets and the text methods
// read to pick the language. assunto and corpo add the app's information, and textoParaCopiar
// joins a finished subject and body into one text for the clipboard. The button lists are tied to
// their callers by position, since the answer to an alert is tested as an index.
constexpr std::string_view travessao = "\u2014";

}  // namespace

Textos Textos::para(const std::vector<std::string>& localizacoes) {
    // Only the first entry counts: {"pt-BR", "en"} gives Portuguese, {"en", "pt-BR"} gives
    // English, and so does an empty list. The empty test must come first, as front() on an empty
    // vector is undefined.
    return Textos{!localizacoes.empty() && localizacoes.front().starts_with("pt")};
}

std::string Textos::assunto(const Informacoes& i, bool erro) const {
    std::string fim = portugues ? (erro ? "relatório de erro" : "problema") : (erro ? "crash report" : "problem");
    // With name "X", version "1.2" and build "34", an English crash subject reads "X 1.2 (34) —
    // crash report".
    return i.nome + " " + i.versao + " (" + i.compilacao + ") " + std::string(travessao) + " " + fim;
}

std::string Textos::corpo(const Informacoes& i, bool erro) const {
    const std::string convite =
        portugues ? (erro ? "Se lembrar, conte o que estava fazendo quando o app fechou:"
                          : "Conte o que aconteceu (e, se puder, como repetir):")
                  : (erro ? "If you remember, tell us what you were doing when the app quit:"
                          : "Tell us what happened (and, if you can, how to make it happen again):");
    const std::string titulo = portugues ? "Informações do app e do Mac:" : "App and Mac information:";
    const std::string idioma = portugues ? "Idioma" : "Language";
    // Four line breaks leave three empty lines for the user's own words above the dash. relatar
    // may still append notaSemAnexo after the language line.
    return convite + "\n\n\n\n" + std::string(travessao) + "\n" + titulo + "\n" + i.nome + " " + i.versao + " (" +
           i.compilacao + ")\n" + i.macOS + " \u00b7 " + i.modelo + " \u00b7 " + i.processador + "\n" + idioma +
           ": " + i.idioma;
}

std::string Textos::tituloSemApp(std::string_view endereco) const {
    return (portugues ? "Envie o relato para " : "Send your report to ") + std::string(endereco);
}

std::string Textos::textoParaCopiar(std::string_view endereco, std::string_view assunto,
                                    std::string_view corpo) const {
    // The explicit std::string is needed here: the conditional yields a character pointer, which
    // can't be added to another literal.
    return (portugues ? "Para" : "To") + std::string(": ") + std::string(endereco) + "\n" +
           (portugues ? "Assunto" : "Subject") + ": " + std::string(assunto) + "\n\n" + std::string(corpo);
}

std::string Textos::tituloDoAviso(std::string_view app) const {
    if (portugues) return "O " + std::string(app) + " fechou inesperadamente da última vez.";
    return std::string(app) + " quit unexpectedly last time.";
}

std::string Textos::notaSemAnexo() const {
    return portugues ? "(Por favor, anexe a este e-mail o arquivo do relatório que o Finder mostrou.)"
                     : "(Please attach the report file shown in the Finder to this email.)";
}

std::string Textos::textoDoNavegador(bool comArquivo) const {
    std::string t = portugues ? "O e-mail já está pronto. Abra no Gmail ou copie o texto para colar no seu e-mail."
                              : "The email is ready. Open it in Gmail, or copy the text and paste it into your email.";
    if (comArquivo) {
        // In the future tense, unlike notaSemAnexo, because the alert is shown before
        // escolherNoNavegador reveals the file. The leading space separates it from the sentence
        // before.
        t += portugues ? " Anexe também o arquivo do relatório que o Finder vai mostrar."
                       : " Please also attach the report file that the Finder will show.";
    }
    return t;
}

std::vector<std::string> Textos::botoesDoNavegador() const {
    // escolherNoNavegador acts on the index: 0 opens web mail, 1 copies, 2 cancels. Both languages
    // must keep this order.
    if (portugues) return {"Abrir no Gmail", "Copiar texto", "Cancelar"};
    return {"Open in Gmail", "Copy Text", "Cancel"};
}

std::string Textos::itemDeMenu() const { return portugues ? "Relatar um problema\u2026" : "Report a Problem\u2026"; }

std::string Textos::textoDoAviso() const {
    return portugues ? "O macOS guardou um relatório técnico do erro. Se você enviar, vamos usá-lo para corrigir o "
                       "problema. Você verá o e-mail antes de enviar."
                     : "macOS saved a technical report of the error. If you send it, we'll use it to fix the problem. "
                       "You'll see the email before it's sent.";
}

std::vector<std::string> Textos::botoesDoAviso() const {
    // oferecer goes on to the report only on index 0, so the sending button must stay first in
    // both languages.
    if (portugues) return {"Enviar relatório", "Agora não"};
    return {"Send Report", "Not Now"};
}

}  // namespace sorvkit
