// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/marca_sorvane.hpp"

#include <QBuffer>
#include <QFile>
#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace sorvkit::MarcaSorvane {

namespace {

constexpr const char* corDaPalavra = "#0B0B0C";

// Paints an SVG document at any size, keeping its proportion; like a vector image, it never
// turns into a fixed-size bitmap. It is drawn afresh at the size of each painting, in the device's
// pixels, by Qt's SVG image plugin: loaded only once a window shows the wordmark, so the program
// itself needs no SVG library.
class Vetor : public QIconEngine {
public:
    explicit Vetor(QByteArray svg) : svg_(std::move(svg)) {}

    void paint(QPainter* pintor, const QRect& area, QIcon::Mode, QIcon::State) override {
        QSizeF tamanho(proporcao, 1.0);
        tamanho.scale(area.size(), Qt::KeepAspectRatio);
        QRectF alvo(QPointF(0, 0), tamanho);
        alvo.moveCenter(QRectF(area).center());
        const qreal escala = pintor->device() ? pintor->device()->devicePixelRatioF() : 1.0;
        const QSize pixels(static_cast<int>(std::ceil(alvo.width() * escala)),
                           static_cast<int>(std::ceil(alvo.height() * escala)));
        if (pixels.isEmpty()) return;
        QBuffer dados(&svg_);
        QImageReader leitor(&dados, "svg");
        leitor.setScaledSize(pixels);
        QImage imagem = leitor.read();
        if (imagem.isNull()) return;
        imagem.setDevicePixelRatio(escala);
        pintor->drawImage(alvo, imagem);
    }

    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override {
        QPixmap p(tamanho);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        paint(&pintor, QRect(QPoint(0, 0), tamanho), modo, estado);
        return p;
    }

    QSize actualSize(const QSize& tamanho, QIcon::Mode, QIcon::State) override {
        QSizeF s(proporcao, 1.0);
        s.scale(tamanho, Qt::KeepAspectRatio);
        return s.toSize();
    }

    QIconEngine* clone() const override { return new Vetor(svg_); }
    QString key() const override { return QStringLiteral("sorvkit.vetor"); }

private:
    QByteArray svg_;
};

QIcon criar(const char* corDaPalavraNova) {
    QFile arquivo(QStringLiteral(":/sorvkit/marca-sorvane.svg"));
    QByteArray svg = arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
    svg.replace(corDaPalavra, corDaPalavraNova);
    return QIcon(new Vetor(std::move(svg)));
}

}  // namespace

const QIcon& clara() {
    static const QIcon i = criar(corDaPalavra);
    return i;
}

const QIcon& negativa() {
    static const QIcon i = criar("#EDEBE6");
    return i;
}

}  // namespace sorvkit::MarcaSorvane
