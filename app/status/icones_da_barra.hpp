// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "plataforma/item_de_status.hpp"

// The two eyes of the status item, built into the program.
namespace lumora::IconesDaBarra {

// The SVG documents (18 by 18 points, black filled shapes on transparent, in the colour scheme's
// text colour where the host sets one), decoded on first use.
const QByteArray& nembraLigado();     // the open eye
const QByteArray& nembraDesligado();  // the closed eye

// The symbolic icon names under which the bundle ships the same two documents
// (Contents/Resources/icons/hicolor/scalable/status/<name>.svg).
inline constexpr char nomeLigado[] = "nembra-acordado-symbolic";
inline constexpr char nomeDesligado[] = "nembra-normal-symbolic";

// A template image 16 points high, as wide as the page's proportions give, drawn with the
// given opacity. A built-in document also carries its icon name. The documents are built in:
// one that cannot be read stops the program.
plataforma::ImagemDeStatus imagem(const QByteArray& documento, double opacidade,
                                  std::optional<QString> descricao);

}  // namespace lumora::IconesDaBarra
