// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/desenho_da_bandeja.hpp"

#include <QPainter>
#include <QPaintDevice>
#include <cmath>

#include "plataforma/linux/item_de_status/selo.hpp"

namespace plataforma {

DesenhoDaBandeja::DesenhoDaBandeja(ImagemDeStatus imagem, QString selo, QColor tinta)
    : imagem_(std::move(imagem)), selo_(std::move(selo)), tinta_(tinta) {}

QSize DesenhoDaBandeja::actualSize(const QSize& tamanho, QIcon::Mode, QIcon::State) {
    if (tamanho.isEmpty() || imagem_.altura <= 0 || imagem_.largura <= 0) return {};
    // As large as fits, in the image's own proportions.
    const double proporcao = imagem_.largura / imagem_.altura;
    int altura = tamanho.height();
    // Too wide at full height, so the width decides: an image twice as wide as high, asked for at
    // 32x32, would need 64 across and becomes 32x16.
    if (altura * proporcao > tamanho.width()) altura = std::max(1, static_cast<int>(tamanho.width() / proporcao));
    return {std::max(1, static_cast<int>(std::lround(altura * proporcao))), altura};
}

QPixmap DesenhoDaBandeja::pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) {
    const QSize cabe = actualSize(tamanho, modo, estado);
    if (cabe.isEmpty()) return {};
    // The fitted size alone is the key: mode and state do not alter the drawing, and image, badge
    // and colour are fixed at construction. The empty pixmap held at first never matches, since
    // cabe is not empty here.
    if (ultimo_.size() == cabe) return ultimo_;
    const QImage imagem = pintarParaOPainel(imagem_, cabe.height(), selo_, tinta_);
    // A copy leaves the painter behind with the image it was drawn on.
    ultimo_ = QPixmap::fromImage(imagem.copy());
    return ultimo_;
}

QPixmap DesenhoDaBandeja::scaledPixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado, qreal escala) {
    QPixmap p = pixmap(tamanho * escala, modo, estado);
    // Setting the ratio detaches p from the kept pixmap, which stays at ratio 1 for the other
    // callers.
    p.setDevicePixelRatio(escala);
    return p;
}

void DesenhoDaBandeja::paint(QPainter* pintor, const QRect& area, QIcon::Mode modo, QIcon::State estado) {
    const qreal escala = pintor->device() ? pintor->device()->devicePixelRatioF() : 1;
    const QPixmap p = pixmap(area.size() * escala, modo, estado);
    if (p.isNull()) return;
    // Back from device pixels to the painter's units, to centre it: in a 22x22 area at scale 2,
    // that 2:1 image is drawn at 44x22 pixels, covers 22x11 and starts 5.5 below the top.
    const QSizeF desenhado = QSizeF(p.size()) / escala;
    const QPointF canto(area.x() + (area.width() - desenhado.width()) / 2,
                        area.y() + (area.height() - desenhado.height()) / 2);
    pintor->drawPixmap(QRectF(canto, desenhado), p, QRectF(p.rect()));
}

QList<QSize> DesenhoDaBandeja::availableSizes(QIcon::Mode, QIcon::State) {
    return {QSize(16, 16), QSize(22, 22), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
}

}  // namespace plataforma
