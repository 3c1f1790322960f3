// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/localizacao.hpp"

namespace plataforma {

// The short time of day (no date) of an instant in seconds since the Unix epoch: hours and
// minutes in the locale's own order and separators, never seconds, whatever the locale's short
// format says (the C locale's has them).
class HoraCurtaQt : public lumora::HoraCurta {
public:
    // Always in the zone `fuso`.
    HoraCurtaQt(QLocale local, QTimeZone fuso);
    // In the zone the system has at each call, so a change of zone while the app runs is
    // followed.
    explicit HoraCurtaQt(QLocale local);
    // The user's locale, in the system's zone of each moment.
    static HoraCurtaQt atual();

    std::string formatar(double instante) const override;

    // A time format without its seconds and fractions, nor the separator that led to them;
    // quoted text is kept as it is.
    static QString semSegundos(const QString& formato);

private:
    QLocale local_;
    std::optional<QTimeZone> fuso_;
    QString formato_;
};

}  // namespace plataforma
