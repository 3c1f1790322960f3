// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QByteArray>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

class QPainter;

namespace plataforma {

// Our own icons' vector documents, drawn with QPainter alone, so the long-running program needs
// no SVG library. Only the part of SVG those documents are written in is read: the page
// (viewBox, or width and height), <path d> with every path command, absolute and relative,
// <rect> with rounded corners, filled (fill-rule evenodd or nonzero) and stroked in a colour,
// currentColor (black) or a <linearGradient> from <defs>. Stylesheets, class and id are left
// aside: a host's colour scheme replaces them, and here the drawing is tinted instead. Anything
// else in the document is an error rather than something silently drawn differently.
struct DesenhoVetorial {
    struct Forma {
        QPainterPath caminho;       // in page units
        QBrush preenchimento;       // Qt::NoBrush for none
        QPen contorno = Qt::NoPen;  // its width in page units
        // A <rect>, drawn as QPainter draws rectangles (its corners are not those of a path's arcs).
        std::optional<QRectF> retangulo;
        QSizeF cantos;              // the corners' radii; none for square corners
    };
    QRectF pagina;
    std::vector<Forma> formas;

    // The page stretched over `alvo`, with anti-aliasing: where QSvgRenderer::render draws it.
    void desenhar(QPainter& pintor, const QRectF& alvo) const;
};

struct LeituraDoDesenho {
    std::optional<DesenhoVetorial> desenho;
    QString erro;  // what could not be read, when there is no drawing
};

LeituraDoDesenho lerDesenhoVetorial(const QByteArray& documento);

// The same reading, kept for the few documents drawn again at every change and size (the
// program's own icons), so each is read once. For the interface thread; the reference holds
// until the next call.
const LeituraDoDesenho& lerDesenhoVetorialGuardado(const QByteArray& documento);

}  // namespace plataforma
