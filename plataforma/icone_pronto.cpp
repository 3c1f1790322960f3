// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/icone_pronto.hpp"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPaintDevice>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <cmath>

namespace plataforma {

namespace {

// Serves a QIcon from a ready-made drawing. Both paint and pixmap size the result through caber,
// which keeps the page's proportions. paint asks pixmap for device pixels and draws them back at
// logical size, while pixmap centres the drawing on a transparent image of the full size
// requested.
class MotorPronto : public QIconEngine {
public:
    explicit MotorPronto(const DesenhoPronto& desenho) : desenho_(desenho) {}

    void paint(QPainter* pintor, const QRect& area, QIcon::Mode modo, QIcon::State estado) override {
        const qreal escala = pintor->device() ? pintor->device()->devicePixelRatioF() : 1.0;
        const QSize cabe = actualSize(area.size(), modo, estado);
        if (cabe.isEmpty()) return;
        // On a device with ratio 1.5, a fit of 22x22 becomes a pixmap of 33x33, which the division
        // by `escala` below brings back to 22 units.
        QPixmap p = pixmap(QSize(static_cast<int>(std::lround(cabe.width() * escala)),
                                 static_cast<int>(std::lround(cabe.height() * escala))),
                           modo, estado);
        if (p.isNull()) return;
        QRectF alvo(QPointF(0, 0), QSizeF(p.size()) / escala);
        alvo.moveCenter(QRectF(area).center());
        pintor->drawPixmap(alvo, p, QRectF(p.rect()));
    }

    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State) override {
        const QSize cabe = caber(tamanho);
        if (cabe.isEmpty()) return {};
        QImage imagem(tamanho, QImage::Format_ARGB32_Premultiplied);
        imagem.fill(Qt::transparent);
        {
            QPainter pintor(&imagem);
            // Integer division keeps the offset on whole pixels: with 13 spare pixels, 6 go before
            // the drawing and 7 after.
            pintor.translate((tamanho.width() - cabe.width()) / 2, (tamanho.height() - cabe.height()) / 2);
            desenho_.pintar(pintor, cabe.height());
        }
        QPixmap p = QPixmap::fromImage(std::move(imagem));
        // Disabled, active and selected look as the style draws them for any other icon.
        if (modo != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            // Reached only under a QApplication, since the style belongs to it and not to a plain
            // QGuiApplication.
            QStyleOption opcao;
            opcao.palette = QGuiApplication::palette();
            return QApplication::style()->generatedIconPixmap(modo, p, &opcao);
        }
        return p;
    }

    QSize actualSize(const QSize& tamanho, QIcon::Mode, QIcon::State) override { return caber(tamanho); }

    QIconEngine* clone() const override { return new MotorPronto(desenho_); }
    QString key() const override { return QStringLiteral("plataforma.pronto"); }

private:
    // As large as fits, in the page's proportions.
    QSize caber(const QSize& tamanho) const {
        if (tamanho.isEmpty()) return {};
        QSize s = desenho_.tamanho(tamanho.height());
        if (s.width() > tamanho.width()) {
            // Too wide at full height, so the width decides: a 200x100 page in 20x20 gets height
            // 20 * 100 / 200 = 10. The minimum of 1 keeps a very flat page from vanishing.
            const int altura = std::max(
                1, static_cast<int>(tamanho.width() * desenho_.alturaDaPagina / desenho_.larguraDaPagina));
            s = desenho_.tamanho(altura);
        }
        return s;
    }

    // Clones refer to this same drawing, so it must outlive them too.
    const DesenhoPronto& desenho_;
};

}  // namespace

QIcon iconePronto(const DesenhoPronto& desenho) { return QIcon(new MotorPronto(desenho)); }

}  // namespace plataforma
