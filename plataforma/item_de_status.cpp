// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/item_de_status.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "plataforma/desenho_vetorial.hpp"

namespace plataforma {

QImage ImagemDeStatus::pintar(int alturaEmPixels, QColor tinta) const {
    if (alturaEmPixels <= 0 || altura <= 0 || largura <= 0) return {};
    const int larguraEmPixels = std::max(1, static_cast<int>(std::lround(alturaEmPixels * largura / altura)));

    QImage imagem(larguraEmPixels, alturaEmPixels, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);

    const auto& leitura = lerDesenhoVetorialGuardado(svg);
    if (!leitura.desenho) return imagem;

    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setOpacity(opacidade);
    leitura.desenho->desenhar(pintor, QRectF(0, 0, larguraEmPixels, alturaEmPixels));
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
