#pragma once

#include <QAbstractButton>
#include <optional>

namespace lumora::Placa {

// A duration chip: a rounded pill that starts a manual session.
class Chip : public QAbstractButton {
    Q_OBJECT
public:
    Chip(const QString& titulo, bool marcado, QWidget* pai = nullptr);

    // Seconds the chip sends, or none for "until turned off".
    std::optional<double> objeto;
    bool marcado() const { return marcado_; }

    QSize sizeHint() const override { return size(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool marcado_;
};

}  // namespace lumora::Placa
