// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/item_de_status.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "plataforma/desenho_pronto.hpp"

namespace plataforma {

QImage ImagemDeStatus::pintar(int alturaEmPixels, QColor tinta) const {
    if (alturaEmPixels <= 0 || altura <= 0 || largura <= 0) return {};
    const int larguraEmPixels = std::max(1, static_cast<int>(std::lround(alturaEmPixels * largura / altura)));

    QImage imagem(larguraEmPixels, alturaEmPixels, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);

    if (desenho == nullptr) return imagem;

    QPainter pintor(&imagem);
    pintor.setOpacity(opacidade);
    desenho->pintar(pintor, alturaEmPixels);
    if (modelo) {
        // Only the coverage of the drawing counts: its colour becomes the tint, its alpha stays.
        pintor.setOpacity(1);
        pintor.setCompositionMode(QPainter::CompositionMode_SourceIn);
        pintor.fillRect(imagem.rect(), tinta);
    }
    pintor.end();
    return imagem;
}

}  // namespace plataforma
