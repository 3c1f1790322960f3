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
        // Premultiplied ARGB32 pixels.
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
        // Where in `dados` the box's rows begin and how many bytes they take, compressed with
        // qCompress: the program's file stays small, and so does what of it a running program
        // maps (zlib is Qt's own already).
        std::size_t inicio;
        std::size_t tamanho;
    };

    Tipo tipo = Tipo::mascara;
    double larguraDaPagina = 1;  // the document's page: the drawing's proportions
    double alturaDaPagina = 1;
    std::span<const Altura> alturas;  // from the lowest up
    const unsigned char* dados = nullptr;  // every height's rows; offsets, not pointers, need no relocation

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
