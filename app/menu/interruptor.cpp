// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu/interruptor.hpp"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "app/menu/cores.hpp"

namespace lumora::Placa {

namespace {

// Assistive technologies announce it as a toggle with an on/off state.
class InterruptorAcessivel : public QAccessibleWidget {
public:
    explicit InterruptorAcessivel(QWidget* w) : QAccessibleWidget(w, QAccessible::CheckBox) {}
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        // Read from ligado(), the value given at creation, and not from isChecked(), which a click
        // flips. What is announced therefore agrees with what paintEvent draws.
        s.checked = static_cast<Interruptor*>(widget())->ligado();
        return s;
    }
    QStringList actionNames() const override { return {toggleAction(), pressAction()}; }
    void doAction(const QString& acao) override {
        // Toggle and press both end in one click(), so either action triggers the button's
        // handlers once.
        if (acao == toggleAction() || acao == pressAction()) static_cast<Interruptor*>(widget())->click();
    }
};

QAccessibleInterface* fabricaAcessivel(const QString& classe, QObject* objeto) {
    // Compared with the full meta-object name; null leaves other classes to Qt's remaining
    // factories.
    if (classe == QLatin1String("lumora::Placa::Interruptor") && objeto && objeto->isWidgetType()) {
        return new InterruptorAcessivel(static_cast<QWidget*>(objeto));
    }
    return nullptr;
}

}  // namespace

Interruptor::Interruptor(bool ligado, QWidget* pai) : QAbstractButton(pai), ligado_(ligado) {
    // Installed once per process, by the first switch built.
    static const bool registrado = [] {
        QAccessible::installFactory(fabricaAcessivel);
        return true;
    }();
    (void)registrado;
    setCheckable(true);
    // Starts Qt's own checked state equal to ligado_. Later clicks change only Qt's state.
    setChecked(ligado);
    setFixedSize(34, 20);
    setCursor(Qt::PointingHandCursor);
}

void Interruptor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF limites(rect());

    QPainterPath trilho;
    // Half a pixel in on each side turns 34 x 20 into 33 x 19, and the radius of 9.5 is half of
    // that height.
    trilho.addRoundedRect(limites.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
    p.fillPath(trilho, ligado_ ? Cores::destaque(palette()) : Cores::quaternario(palette()));

    // The knob keeps 2 px of track around it: d = 20 - 4 = 16, and x is 34 - 16 - 2 = 16 when on,
    // 2 when off.
    const double d = limites.height() - 4;
    const double x = ligado_ ? limites.right() - d - 2 : 2;
    const QRectF botao(x, 2, d, d);

    // A soft shadow half a point below the knob.
    const QRectF sombra = botao.translated(0, 0.5).adjusted(-1.5, -1.5, 1.5, 1.5);
    QRadialGradient gradiente(sombra.center(), sombra.width() / 2);
    // The shadow is 16 + 3 = 19 wide, so this stop lies at 16 / 19, about 0.84: full strength up
    // to the knob's radius, fading to nothing at the rim.
    gradiente.setColorAt(d / sombra.width(), QColor(0, 0, 0, 77));
    gradiente.setColorAt(1, QColor(0, 0, 0, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gradiente);
    p.drawEllipse(sombra);

    // Drawn after the shadow, so the knob covers its dark middle and only the soft edge shows.
    p.setBrush(Qt::white);
    p.drawEllipse(botao);
}

}  // namespace lumora::Placa
