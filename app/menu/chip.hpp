// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QString>
#include <optional>

namespace lumora {
class Localizacao;
}

namespace lumora::Placa {

// A duration chip: a rounded pill that starts a manual session.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    // Sized to its title; `marcado` chips stand for the session now running and say so to
    // assistive technologies with the localised "escolhido".
    Chip(const QString& titulo, bool marcado, const Localizacao& textos, QWidget* pai = nullptr);

    // Seconds the chip sends, or none for "until turned off".
    std::optional<double> objeto;
    bool marcado() const { return marcado_; }
    // The accessibility value: empty unless marked.
    const QString& valorAcessivel() const { return valorAcessivel_; }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool marcado_;
    QString valorAcessivel_;
};

}  // namespace lumora::Placa
