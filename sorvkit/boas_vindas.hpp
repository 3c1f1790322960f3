// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QFont>
#include <QWidget>

#include "core/valor.hpp"

// The welcome window: a fixed light layout of 520 x 364 filled from a content record, with a
// brand button that closes it. It hands the focus back to the window that was in front before
// it appeared. Everything here runs on the main thread.
namespace sorvkit::BoasVindas {

struct Gesto {
    std::string rotulo;      // the tag
    std::string explicacao;  // the text under it

    bool operator==(const Gesto&) const = default;
};

struct Conteudo {
    std::string titulo;  // names the window for the desktop
    QColor cor;          // the header band
    std::string nome;    // set large in the brand font
    std::string codigo;  // the monospaced line above the name
    std::string frase;   // the tagline under the name
    std::vector<Gesto> gestos;  // only the first three are shown
    std::string dica;    // the hint under the gesture band
    std::string versao;  // the start of the footer line
    std::string botao;   // the title of the button that closes the window

    bool operator==(const Conteudo&) const = default;
};

// What the window takes from the bundle it belongs to.
struct DoPacote {
    // The information dictionary; its "NSHumanReadableCopyright" ends the footer line.
    lumora::Valor::Dicionario informacoes;
    // The brand font's file, registered for this process only when the family is not there yet.
    std::optional<std::filesystem::path> fonte;
};

// Closes any earlier welcome window and shows a new one, centred and above other windows.
void mostrar(const Conteudo& conteudo, const DoPacote& pacote = {});

// The window of the last `mostrar` while it is visible, else none.
QWidget* aberta();

// The family the brand font registers as.
inline constexpr const char* familiaDaMarca = "Barlow Condensed ExtraBold";

// The brand font at `tamanho` points; registers `arquivo` first when the family is missing.
// Falls back to the system font, heavy and condensed.
QFont fonteDaMarca(double tamanho, const std::optional<std::filesystem::path>& arquivo = std::nullopt);

// The window's fixed colours.
const QColor& osso();   // #EDEBE6: background and light text
const QColor& preto();  // #0B0B0C: dark text, gesture tags, button
const QColor& campo();  // #5E6152: hint and footer

// The brand button's action target.
class Alvo {
public:
    static Alvo& compartilhado();
    // Closes the window of the last `mostrar`, if there is one.
    void comecar();

private:
    Alvo() = default;
};

}  // namespace sorvkit::BoasVindas
