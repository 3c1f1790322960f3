// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace sorvkit::BoasVindas {

// A flat push button drawn in the maker's colours: a plain rectangle in `fundo` (80 % opaque
// while pressed) with its title in the system font, 13 points, semibold.
class BotaoDaMarca : public QAbstractButton {
    Q_OBJECT
public:
    BotaoDaMarca(const QString& titulo, const QColor& fundo, const QColor& letra, QWidget* pai = nullptr);

    const QColor& fundo() const { return fundo_; }
    // The title's width rounded up plus 32, by 30.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QColor fundo_;
    QColor letra_;
};

}  // namespace sorvkit::BoasVindas
