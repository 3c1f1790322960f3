// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/boas_vindas_botao.hpp"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "sorvkit/boas_vindas_vista.hpp"

namespace sorvkit::BoasVindas {

// Paints a flat button by hand and leaves clicks, the pressed state and shortcuts to
// QAbstractButton. Text and font are set before the resize, because sizeHint measures both.
BotaoDaMarca::BotaoDaMarca(const QString& titulo, const QColor& fundo, const QColor& letra, QWidget* pai)
    : QAbstractButton(pai), fundo_(fundo), letra_(letra) {
    setText(titulo);
    setFont(fonteDoSistema(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    resize(sizeHint());
}

QSize BotaoDaMarca::sizeHint() const {
    const double titulo = QFontMetricsF(font()).horizontalAdvance(text());
    // A title 70.2 wide gives 71 + 32 = 103, which leaves about 16 on either side of the centred
    // text.
    return {static_cast<int>(std::ceil(titulo)) + 32, 30};
}

void BotaoDaMarca::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor cor = fundo_;
    if (isDown()) cor.setAlphaF(fundo_.alphaF() * 0.8f);
    p.fillRect(rect(), cor);
    p.setPen(letra_);
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace sorvkit::BoasVindas
