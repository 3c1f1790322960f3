// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include "plataforma/item_de_status.hpp"

namespace plataforma {

// The colour that stands out against `tinta`: white beside a dark tint, black beside a light one.
QColor corDoContorno(const QColor& tinta);

// `imagem` with a contour `raio` pixels wide around everything drawn in it, in `cor`, beneath
// the drawing: the drawing itself stays as it was.
QImage comContorno(const QImage& imagem, const QColor& cor, int raio);

// The eye as we draw it for hosts that show our pixmaps as they are (waybar, swaybar, XEmbed
// trays, xfce's pixmap path), `altura` pixels high, in `tinta`, with a contour in the colour that
// stands out against the tint: whatever the bar's colour, one of the two contrasts with it.
//
// With a remaining time (`selo`: "30", "2h", "59s"; empty for none) the text goes beneath the
// eye, as large as the space below it allows, and the eye moves up (made smaller only as far
// as the text needs), so neither covers the other: the pupil and the lids stay whole.
QImage pintarParaOPainel(const ImagemDeStatus& imagem, int altura, const QString& selo, const QColor& tinta);

}  // namespace plataforma
