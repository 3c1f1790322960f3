// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <cstddef>
#include <span>

class QPainter;

namespace plataforma {

// One of our own icons as the build drew it from its SVG file, with Qt's SVG module, at each
// height the program paints it (tools/desenhar_icones.cpp writes them into the program): the
// running program draws no SVG and loads no SVG library for its icons.
struct DesenhoPronto {
    enum class Tipo {
        // The drawing's coverage, 8 bits a pixel: the program gives it its colour.
        mascara,
        // Premultiplied ARGB32 pixels, compressed with qCompress: drawn only when a window shows.
        cores,
    };
    struct Altura {
        int largura;  // the whole image, in pixels
        int altura;
        // The box that holds the drawing; everything outside it is transparent and not kept.
        int x;
        int y;
        int w;
        int h;
        const unsigned char* dados;  // row after row of the box
        std::size_t tamanho;         // in bytes
    };

    Tipo tipo = Tipo::mascara;
    double larguraDaPagina = 1;  // the document's page: the drawing's proportions
    double alturaDaPagina = 1;
    std::span<const Altura> alturas;  // from the lowest up

    // `altura` pixels high, as wide as the page's proportions give.
    QSize tamanho(int altura) const;
    // The drawing `altura` pixels high, from the painter's origin: the build's own image where it
    // made one at that height, else the next taller one (the tallest one above all) scaled
    // smoothly. A mask is drawn in black, to be tinted.
    void pintar(QPainter& pintor, int altura) const;
    // The same in an image of its own, transparent around the drawing.
    QImage imagem(int altura) const;
};

}  // namespace plataforma
