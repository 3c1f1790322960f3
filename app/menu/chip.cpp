// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu/chip.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "app/menu/cores.hpp"
#include "app/menu/fontes.hpp"
#include "core/localizacao.hpp"

namespace lumora::Placa {

namespace {

// A push button whose value tells whether it is the running session.
class ChipAcessivel : public QAccessibleWidget {
public:
    explicit ChipAcessivel(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}

    // Puts what the chip shows into words: the stored text as the value, and the title as the name
    // while no accessible name has been set. Other requests go to Qt's widget default.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return chip()->valorAcessivel();
        if (t == QAccessible::Name && chip()->accessibleName().isEmpty()) return chip()->text();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& acao) override {
        // click() takes the path of a real press, so whatever is connected to the button runs for
        // assistive tools too.
        if (acao == pressAction()) chip()->click();
    }

private:
    Chip* chip() const { return static_cast<Chip*>(widget()); }
};

QAccessibleInterface* fabricaAcessivel(const QString& classe, QObject* objeto) {
    // The name must match the meta-object's class name, namespace included. Null for other objects
    // lets Qt go on to its other factories.
    if (classe == QLatin1String("lumora::Placa::Chip") && objeto && objeto->isWidgetType()) {
        return new ChipAcessivel(static_cast<QWidget*>(objeto));
    }
    return nullptr;
}

}  // namespace

Chip::Chip(const QString& titulo, bool marcado, const Localizacao& textos, QWidget* pai)
    : QAbstractButton(pai), marcado_(marcado) {
    // A function-local static runs its initialiser once, so the factory is installed with the
    // first chip and not again for later ones.
    static const bool registrado = [] {
        QAccessible::installFactory(fabricaAcessivel);
        return true;
    }();
    (void)registrado;
    setText(titulo);
    const QFont f = Fontes::sistema(12, marcado ? QFont::DemiBold : QFont::Normal);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    const double largura = QFontMetricsF(f).horizontalAdvance(titulo);
    // The text width is rounded up so the title is not cut, then 10 px are left on each side: 41.3
    // becomes 42 + 20 = 62.
    setFixedSize(static_cast<int>(std::ceil(largura)) + 20, 22);
    if (marcado) valorAcessivel_ = QString::fromStdString(textos.texto("escolhido"));
}

void Chip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    QPainterPath fundo;
    // The radius is half the fixed height of 22, which makes both ends half circles.
    fundo.addRoundedRect(QRectF(rect()), 11, 11);
    p.fillPath(fundo, marcado_ ? Cores::destaque(pal) : Cores::quaternario(pal));
    p.setPen(marcado_ ? QColor(Qt::white) : Cores::rotulo(pal));
    p.setFont(font());
    p.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace lumora::Placa
