// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/selo.hpp"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace plataforma {

namespace {

// The rows and columns that hold anything drawn; empty when nothing is.
QRect caixaDaTinta(const QImage& imagem) {
    int esquerda = imagem.width(), direita = -1, topo = imagem.height(), base = -1;
    for (int y = 0; y < imagem.height(); ++y) {
        const auto* linha = reinterpret_cast<const QRgb*>(imagem.constScanLine(y));
        for (int x = 0; x < imagem.width(); ++x) {
            if (qAlpha(linha[x]) == 0) continue;
            esquerda = std::min(esquerda, x);
            direita = std::max(direita, x);
            topo = std::min(topo, y);
            base = std::max(base, y);
        }
    }
    if (direita < 0) return {};
    return QRect(QPoint(esquerda, topo), QPoint(direita, base));
}

// Thin enough to keep the eye's details apart at 16 px, thick enough to see at 64.
int raioDoContorno(int altura) { return std::max(1, static_cast<int>(std::lround(altura / 20.0))); }

}  // namespace

QColor corDoContorno(const QColor& tinta) {
    // Relative luminance, roughly: green weighs most.
    const double luz = 0.2126 * tinta.redF() + 0.7152 * tinta.greenF() + 0.0722 * tinta.blueF();
    return luz < 0.5 ? QColor(Qt::white) : QColor(Qt::black);
}

QImage comContorno(const QImage& imagem, const QColor& cor, int raio) {
    if (imagem.isNull() || raio <= 0) return imagem;
    const QImage origem = imagem.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The drawing's coverage in the contour's colour, to be laid down around it.
    QImage sombra = origem;
    {
        QPainter p(&sombra);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(sombra.rect(), cor);
    }
    QImage saida(origem.size(), QImage::Format_ARGB32_Premultiplied);
    saida.fill(Qt::transparent);
    QPainter p(&saida);
    for (int dy = -raio; dy <= raio; ++dy)
        for (int dx = -raio; dx <= raio; ++dx)
            if (dx * dx + dy * dy <= raio * raio + raio) p.drawImage(QPoint(dx, dy), sombra);
    p.drawImage(QPoint(0, 0), origem);
    p.end();
    return saida;
}

QImage pintarParaOPainel(const ImagemDeStatus& imagem, int altura, const QString& selo, const QColor& tinta) {
    const QColor contorno = corDoContorno(tinta);
    const int raio = raioDoContorno(altura);
    QImage olho = imagem.pintar(altura, tinta);
    if (olho.isNull() || selo.isEmpty()) return comContorno(olho, contorno, raio);

    const int w = olho.width();
    const int h = olho.height();
    // From the top: the eye's contour, the eye, one contour's width between the two, the text,
    // its contour. The text takes a little over two fifths of the height, which reads at 16 px.
    QRect tinta0 = caixaDaTinta(olho);
    if (tinta0.isEmpty()) tinta0 = olho.rect();
    const int alturaDoTexto = static_cast<int>(std::lround(h * 0.42));
    const int alturaDoOlho = h - 3 * raio - alturaDoTexto;

    // The eye, smaller only when its drawing is taller than the room above the text.
    if (tinta0.height() > alturaDoOlho && alturaDoOlho > 0) {
        const double escala = static_cast<double>(alturaDoOlho) / tinta0.height();
        for (int a = static_cast<int>(std::floor(altura * escala)); a > 0; --a) {
            olho = imagem.pintar(a, tinta);
            tinta0 = caixaDaTinta(olho);
            if (tinta0.height() <= alturaDoOlho) break;
        }
        if (tinta0.isEmpty()) tinta0 = olho.rect();
    }
    QImage saida(w, h, QImage::Format_ARGB32_Premultiplied);
    saida.fill(Qt::transparent);
    QPainter pintor(&saida);
    // Whole pixels only, so the eye stays as crisp as it was drawn.
    const QPoint canto((w - tinta0.width()) / 2 - tinta0.left(), raio - tinta0.top());
    pintor.drawImage(canto, olho);
    const int topoDoTexto = raio + tinta0.height() + raio;

    QFont fonte;
    fonte.setBold(true);
    fonte.setPixelSize(std::max(6, alturaDoTexto * 4 / 3));
    QPainterPath texto;
    texto.addText(0, 0, fonte, selo);
    QRectF caixa = texto.boundingRect();
    // Its digits exactly as tall as the room, and narrow enough to fit with their contour.
    const double alturaLivre = h - raio - topoDoTexto;
    if (caixa.height() > 0 && caixa.width() > 0) {
        const double e = std::min(alturaLivre / caixa.height(), (w - 2.0 * raio) / caixa.width());
        QTransform t;
        t.scale(e, e);
        texto = t.map(texto);
        caixa = texto.boundingRect();
    }
    texto.translate((w - caixa.width()) / 2 - caixa.left(), h - raio - caixa.bottom());
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.fillPath(texto, tinta);
    pintor.end();
    return comContorno(saida, contorno, raio);
}

}  // namespace plataforma
