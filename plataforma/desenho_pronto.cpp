// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/desenho_pronto.hpp"

#include <QByteArray>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace plataforma {

namespace {

// Paints an icon from compressed pixel rows, directly at a stored height or scaled from another
// one. linhas unpacks the rows; pintar draws them as they are when the height matches, and
// otherwise has inteira lay them into a full image to scale. imagem runs pintar on a transparent
// canvas sized by tamanho. Rows that do not unpack to the expected size paint nothing.
int bytesPorPixel(DesenhoPronto::Tipo tipo) { return tipo == DesenhoPronto::Tipo::mascara ? 1 : 4; }

QImage::Format formato(DesenhoPronto::Tipo tipo) {
    return tipo == DesenhoPronto::Tipo::mascara ? QImage::Format_Alpha8 : QImage::Format_ARGB32_Premultiplied;
}

// The box's rows, unpacked: small (a few hundred bytes for an eye) and read only to paint.
QByteArray linhas(const DesenhoPronto& d, const DesenhoPronto::Altura& a) {
    if (a.w <= 0 || a.h <= 0 || d.dados == nullptr || a.tamanho == 0) return {};
    const qsizetype tamanho = qsizetype(a.w) * a.h * bytesPorPixel(d.tipo);
    QByteArray dados = qUncompress(d.dados + a.inicio, qsizetype(a.tamanho));
    // A box of 10 by 8 colour pixels must unpack to exactly 320 bytes; another size gives an empty
    // array, which both callers take as nothing to draw.
    return dados.size() == tamanho ? dados : QByteArray();
}

// The whole image of one height, transparent around its box.
QImage inteira(const DesenhoPronto& d, const DesenhoPronto::Altura& a) {
    const DesenhoPronto::Tipo tipo = d.tipo;
    const QByteArray dados = linhas(d, a);
    if (dados.isEmpty()) return {};
    QImage imagem(a.largura, a.altura, formato(tipo));
    imagem.fill(Qt::transparent);
    const int linha = a.w * bytesPorPixel(tipo);
    // Row by row, because the packed rows have no padding while QImage aligns its lines to four
    // bytes.
    for (int y = 0; y < a.h; ++y)
        std::copy_n(dados.constData() + qsizetype(y) * linha, linha,
                    reinterpret_cast<char*>(imagem.scanLine(a.y + y)) + a.x * bytesPorPixel(tipo));
    return imagem;
}

}  // namespace

QSize DesenhoPronto::tamanho(int altura) const {
    if (altura <= 0 || larguraDaPagina <= 0 || alturaDaPagina <= 0) return {};
    return {std::max(1, static_cast<int>(std::lround(altura * larguraDaPagina / alturaDaPagina))), altura};
}

void DesenhoPronto::pintar(QPainter& pintor, int altura) const {
    if (altura <= 0 || alturas.empty()) return;
    // With heights 16 and 32, a request for 20 takes 32, and one for 40 falls back to the last,
    // 32; this relies on the rising order.
    const auto fonte = std::find_if(alturas.begin(), alturas.end(), [altura](const Altura& a) { return a.altura >= altura; });
    const Altura& a = fonte == alturas.end() ? alturas.back() : *fonte;
    if (a.altura == altura) {
        // The QImage below borrows these bytes, so they must outlive the drawImage call.
        const QByteArray dados = linhas(*this, a);
        if (!dados.isEmpty())
            pintor.drawImage(QPoint(a.x, a.y), QImage(reinterpret_cast<const uchar*>(dados.constData()), a.w, a.h,
                                                      a.w * bytesPorPixel(tipo), formato(tipo)));
        return;
    }
    // The whole image stretched over the size asked for, as the page would be, averaging the
    // pixels it shrinks.
    const QImage imagem = inteira(*this, a);
    if (!imagem.isNull()) pintor.drawImage(QPoint(0, 0), imagem.scaled(tamanho(altura), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

QImage DesenhoPronto::imagem(int altura) const {
    const QSize t = tamanho(altura);
    if (t.isEmpty()) return {};
    QImage resultado(t, QImage::Format_ARGB32_Premultiplied);
    resultado.fill(Qt::transparent);
    QPainter pintor(&resultado);
    pintar(pintor, altura);
    pintor.end();
    return resultado;
}

}  // namespace plataforma
