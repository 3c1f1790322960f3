// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/selo.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace plataforma {

// Turns the text into a vector path, shrinks it if it is too wide, moves it to the corner, erases
// its outline and interior from the image, and fills it with `tinta`.
void pintarSelo(QImage& imagem, const QString& selo, const QColor& tinta) {
    if (selo.isEmpty() || imagem.isNull()) return;
    // Erasing needs an alpha channel to write to, which not every image format has.
    if (imagem.format() != QImage::Format_ARGB32_Premultiplied)
        imagem = imagem.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double w = imagem.width();
    const double h = imagem.height();

    QFont fonte;
    fonte.setBold(true);
    fonte.setPixelSize(std::max(6, static_cast<int>(std::lround(h * 0.62))));
    QPainterPath texto;
    texto.addText(0, 0, fonte, selo);
    QRectF caixa = texto.boundingRect();
    // Narrow enough to fit the icon, keeping a pixel for the outline at each side.
    const double espaco = w - 2;
    if (caixa.width() > espaco && caixa.width() > 0) {
        const double escala = espaco / caixa.width();
        QTransform t;
        t.scale(escala, escala);
        texto = t.map(texto);
        caixa = texto.boundingRect();
    }
    // Measured from the box's right and bottom edges, since glyphs need not start at the origin.
    texto.translate(w - 1 - caixa.right(), h - 1 - caixa.bottom());

    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    const double borda = std::max(1.5, h / 12);
    pintor.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // Half the stroke falls inside the glyphs, so the pen is twice the border: a height of 24
    // gives a border of 2 and a pen of 4.
    pintor.strokePath(texto, QPen(Qt::black, 2 * borda, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    pintor.fillPath(texto, Qt::black);
    pintor.setCompositionMode(QPainter::CompositionMode_SourceOver);
    pintor.fillPath(texto, tinta);
}

}  // namespace plataforma
