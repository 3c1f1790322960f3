#include "plataforma/item_de_status.hpp"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace plataforma {

QImage ImagemDeStatus::pintar(int alturaEmPixels, QColor tinta) const {
    if (alturaEmPixels <= 0 || altura <= 0 || largura <= 0) return {};
    const int larguraEmPixels = std::max(1, static_cast<int>(std::lround(alturaEmPixels * largura / altura)));

    QImage imagem(larguraEmPixels, alturaEmPixels, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);

    QSvgRenderer desenho(svg);
    if (!desenho.isValid()) return imagem;

    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setOpacity(opacidade);
    desenho.render(&pintor, QRectF(0, 0, larguraEmPixels, alturaEmPixels));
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
