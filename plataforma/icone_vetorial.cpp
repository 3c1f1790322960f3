// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/icone_vetorial.hpp"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace plataforma {

namespace {

// Serves a QIcon by drawing a vector page afresh for each request. pixmap goes through paint, so
// an icon drawn directly and one taken as a pixmap share the same fit and centring. The mode
// changes only pixmaps; paint ignores it.
class MotorVetorial : public QIconEngine {
public:
    explicit MotorVetorial(DesenhoVetorial desenho) : desenho_(std::move(desenho)) {}

    void paint(QPainter* pintor, const QRect& area, QIcon::Mode, QIcon::State) override {
        // A 200x100 page in a 32x32 area scales to 32x16 and, once centred, starts 8 units down.
        QSizeF tamanho = desenho_.pagina.size();
        tamanho.scale(area.size(), Qt::KeepAspectRatio);
        QRectF alvo(QPointF(0, 0), tamanho);
        alvo.moveCenter(QRectF(area).center());
        desenho_.desenhar(*pintor, alvo);
    }

    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override {
        QPixmap p(tamanho);
        // A new pixmap's content is undefined, and the page may not cover all of it.
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        paint(&pintor, QRect(QPoint(0, 0), tamanho), modo, estado);
        // Painting ends before the pixmap is passed to the style or returned.
        pintor.end();
        // Disabled, active and selected look as the style draws them for any other icon.
        if (modo != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption opcao;
            opcao.palette = QGuiApplication::palette();
            return QApplication::style()->generatedIconPixmap(modo, p, &opcao);
        }
        return p;
    }

    QSize actualSize(const QSize& tamanho, QIcon::Mode, QIcon::State) override {
        QSizeF s = desenho_.pagina.size();
        s.scale(tamanho, Qt::KeepAspectRatio);
        return s.toSize();
    }

    QIconEngine* clone() const override { return new MotorVetorial(desenho_); }
    QString key() const override { return QStringLiteral("plataforma.vetorial"); }

private:
    // Held by value, so each clone has its own drawing and no outside lifetime matters.
    DesenhoVetorial desenho_;
};

}  // namespace

QIcon iconeVetorial(DesenhoVetorial desenho) { return QIcon(new MotorVetorial(std::move(desenho))); }

}  // namespace plataforma
