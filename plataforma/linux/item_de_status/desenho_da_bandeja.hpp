// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QIconEngine>
#include <QPixmap>
#include <QString>

#include "plataforma/item_de_status.hpp"

namespace plataforma {

// The tray icon's image, with its badge, drawn at the size it is asked for and kept at that one
// size only. An embedded tray shows one size; an icon made beforehand of every size a tray might
// want would hold them all, each with the painter Qt keeps inside an image once it has drawn on it.
class DesenhoDaBandeja : public QIconEngine {
public:
    DesenhoDaBandeja(ImagemDeStatus imagem, QString selo, QColor tinta);

    void paint(QPainter* pintor, const QRect& area, QIcon::Mode modo, QIcon::State estado) override;
    QSize actualSize(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override;
    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override;
    QPixmap scaledPixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado, qreal escala) override;
    // The sizes trays ask for: small and large panels, at one and two device pixels per point.
    QList<QSize> availableSizes(QIcon::Mode modo, QIcon::State estado) override;
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DesenhoDaBandeja"); }
    QIconEngine* clone() const override { return new DesenhoDaBandeja(*this); }

private:
    DesenhoDaBandeja(const DesenhoDaBandeja&) = default;

    ImagemDeStatus imagem_;
    QString selo_;
    QColor tinta_;
    QPixmap ultimo_;  // the last size drawn
};

}  // namespace plataforma
