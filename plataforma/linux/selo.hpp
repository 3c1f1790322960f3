// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace plataforma {

// Draws `selo` (a few characters: "30", "1h", "59s") into the bottom right corner of an icon, in
// `tinta`, bold and as large as the corner allows, with a clear outline cut out of whatever lies
// beneath, so it reads over the eye on any panel. Nothing happens for an empty text or image.
void pintarSelo(QImage& imagem, const QString& selo, const QColor& tinta);

}  // namespace plataforma
