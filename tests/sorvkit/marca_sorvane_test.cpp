// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "sorvkit/marca_sorvane.hpp"

namespace M = sorvkit::MarcaSorvane;

namespace {

// The image drawn over a transparent 877 x 200 canvas: two pixels per view-box unit.
QImage desenhar(const QIcon& marca) {
    QImage imagem(877, 200, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    marca.paint(&p, imagem.rect());
    return imagem;
}

}  // namespace

TEST(MarcaSorvane, OneDrawingInTwoColoursWithTheAmberSquare) {
    EXPECT_DOUBLE_EQ(M::proporcao, 4.387);
    for (const auto& [marca, palavra] : {std::pair{&M::clara(), QColor(11, 11, 12)}, {&M::negativa(), QColor(237, 235, 230)}}) {
        const QImage i = desenhar(*marca);
        // The square: view box (418.7, 0) to (438.7, 20).
        EXPECT_EQ(i.pixelColor(857, 20), QColor(255, 159, 10));
        EXPECT_EQ(i.pixelColor(857, 60).alpha(), 0) << "nothing under the square";
        // The S's top bar, and the gap after the E: word shape, then nothing.
        EXPECT_EQ(i.pixelColor(50, 10), palavra);
        EXPECT_EQ(i.pixelColor(824, 150).alpha(), 0);
        // The O is hollow.
        EXPECT_EQ(i.pixelColor(170, 100).alpha(), 0);
        EXPECT_EQ(i.pixelColor(125, 100), palavra);
    }
    EXPECT_EQ(M::clara().actualSize(QSize(1000, 13)), QSize(57, 13));
    EXPECT_EQ(M::clara().actualSize(QSize(57, 1000)), QSize(57, 13));
}

TEST(MarcaSorvane, ScalesUpAndDownKeepingItsProportion) {
    // Drawn into a tall square the word is centred vertically, full width.
    QImage imagem(200, 200, QImage::Format_ARGB32);
    imagem.fill(Qt::transparent);
    QPainter p(&imagem);
    M::clara().paint(&p, imagem.rect());
    p.end();
    const int altura = static_cast<int>(200 / M::proporcao);
    const int topo = (200 - altura) / 2;
    EXPECT_EQ(imagem.pixelColor(2, topo - 3).alpha(), 0);
    EXPECT_EQ(imagem.pixelColor(2, topo + 2), QColor(11, 11, 12));
    EXPECT_EQ(imagem.pixelColor(2, topo + altura + 3).alpha(), 0);
    EXPECT_EQ(imagem.pixelColor(197, topo + 2), QColor(255, 159, 10));
}
