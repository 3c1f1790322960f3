// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace lumora::Placa {

// An on/off switch that draws itself; its look is fixed at creation by `ligado`.
class Interruptor : public QAbstractButton {
    Q_OBJECT
public:
    explicit Interruptor(bool ligado, QWidget* pai = nullptr);

    bool ligado() const { return ligado_; }
    QSize sizeHint() const override { return QSize(34, 20); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool ligado_;
};

}  // namespace lumora::Placa
