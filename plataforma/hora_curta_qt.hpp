#pragma once

#include <QLocale>
#include <QTimeZone>

#include "core/localizacao.hpp"

namespace plataforma {

// The short time of day (no date) of an instant in seconds since the Unix epoch.
class HoraCurtaQt : public lumora::HoraCurta {
public:
    HoraCurtaQt(QLocale local, QTimeZone fuso) : local_(std::move(local)), fuso_(std::move(fuso)) {}
    // The user's locale and the system's time zone, as they are now.
    static HoraCurtaQt atual();

    std::string formatar(double instante) const override;

private:
    QLocale local_;
    QTimeZone fuso_;
};

}  // namespace plataforma
