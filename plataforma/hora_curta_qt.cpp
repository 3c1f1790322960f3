#include "plataforma/hora_curta_qt.hpp"

#include <QDateTime>
#include <cmath>

namespace plataforma {

HoraCurtaQt HoraCurtaQt::atual() { return HoraCurtaQt(QLocale(), QTimeZone::systemTimeZone()); }

std::string HoraCurtaQt::formatar(double instante) const {
    // Seconds are not shown, so the instant is cut to its millisecond, never rounded up.
    const double ms = std::floor(instante * 1000.0);
    const qint64 milissegundos = std::isfinite(ms) && std::fabs(ms) < 9.0e15 ? static_cast<qint64>(ms) : 0;
    const QDateTime momento = QDateTime::fromMSecsSinceEpoch(milissegundos, fuso_);
    return local_.toString(momento.time(), QLocale::ShortFormat).toStdString();
}

}  // namespace plataforma
