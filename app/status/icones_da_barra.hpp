// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

#include "plataforma/desenho_pronto.hpp"
#include "plataforma/item_de_status.hpp"

// The two eyes of the status item, built into the program.
namespace lumora::IconesDaBarra {

// The eyes' masks, drawn by the build from the SVG files the bundle ships (18 by 18 points,
// black filled shapes on transparent, in the colour scheme's text colour where the host sets
// one) at every height from 1 to 64 pixels and at 128.
const plataforma::DesenhoPronto& nembraLigado();     // the open eye
const plataforma::DesenhoPronto& nembraDesligado();  // the closed eye

// The symbolic icon names under which the bundle ships the two files
// (Contents/Resources/icons/hicolor/scalable/status/<name>.svg).
inline constexpr char nomeLigado[] = "nembra-acordado-symbolic";
inline constexpr char nomeDesligado[] = "nembra-normal-symbolic";

// A template image 16 points high, as wide as the page's proportions give, drawn with the
// given opacity. A built-in eye also carries its icon name.
plataforma::ImagemDeStatus imagem(const plataforma::DesenhoPronto& desenho, double opacidade,
                                  std::optional<QString> descricao);

}  // namespace lumora::IconesDaBarra
