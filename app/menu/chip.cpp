#include "app/menu/chip.hpp"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/menu/cores.hpp"

namespace lumora::Placa {

Chip::Chip(const QString& titulo, bool marcado, QWidget* pai) : QAbstractButton(pai), marcado_(marcado) {
    setText(titulo);
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(marcado ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    const double largura = QFontMetricsF(f).horizontalAdvance(titulo);
    setFixedSize(static_cast<int>(std::ceil(largura)) + 20, 22);
    if (marcado) setAccessibleDescription(QStringLiteral("escolhido"));
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QPainterPath fundo;
    fundo.addRoundedRect(QRectF(rect()), 11, 11);
    p.fillPath(fundo, marcado_ ? Cores::destaque(pal) : Cores::quaternario(pal));
    p.setPen(marcado_ ? QColor(Qt::white) : Cores::rotulo(pal));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace lumora::Placa
