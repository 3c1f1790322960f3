// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/textos_do_mover.hpp"

#include "plataforma/pacote.hpp"

namespace sorvkit {

// Builds the texts for offering to move the app to Applications and for a move that failed. atual
// takes the main bundle's preferred localisations and hands them to para, which sets portugues
// from the first one; the text methods then only read that flag. The app's name comes in with each
// call that needs it and isn't kept.
TextosDoMover TextosDoMover::atual() { return para(plataforma::Pacote::principal().localizacoesPreferidas()); }

TextosDoMover TextosDoMover::para(const std::vector<std::string>& localizacoes) {
    return TextosDoMover{!localizacoes.empty() && localizacoes.front().starts_with("pt")};
}

std::string TextosDoMover::titulo(std::string_view app) const {
    // Copied into a std::string so that + can join it to the literals.
    const std::string a(app);
    return portugues ? "Mover o " + a + " para Aplicativos?" : "Move " + a + " to Applications?";
}

std::string TextosDoMover::explicacao(std::string_view app) const {
    const std::string a(app);
    return portugues ? "O " + a +
                           " está abrindo direto do instalador. Na pasta Aplicativos ele fica instalado de vez e recebe "
                           "as atualizações."
                     : a + " is running from the installer. In the Applications folder it stays installed and gets updates.";
}

std::string TextosDoMover::explicacaoDaFalha(std::string_view app) const {
    const std::string a(app);
    return portugues ? "Arraste o " + a + " para a pasta Aplicativos na janela do instalador e abra de lá."
                     : "Drag " + a + " to the Applications folder in the installer window and open it from there.";
}

std::string TextosDoMover::botaoMover() const { return portugues ? "Mover para Aplicativos" : "Move to Applications"; }

std::string TextosDoMover::botaoAgoraNao() const { return portugues ? "Agora não" : "Not Now"; }

// Takes no app name, unlike explicacaoDaFalha, whose instructions need it.
std::string TextosDoMover::tituloDaFalha() const {
    return portugues ? "Não deu para mover sozinho" : "Couldn't move it automatically";
}

}  // namespace sorvkit
