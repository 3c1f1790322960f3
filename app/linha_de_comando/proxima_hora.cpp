// SPDX-License-Identifier: GPL-3.0-or-later
// The next instant a time of day comes, in a time zone.
#include <QDateTime>
#include <QTimeZone>
#include <cmath>

#include "app/linha_de_comando/hora_do_dia.hpp"

namespace lumora::HoraDoDia {

long long proxima(Hora h, double agora, const QTimeZone& fuso) {
    const qint64 agoraMs = static_cast<qint64>(std::floor(agora * 1000));
    const QDateTime agoraAli = QDateTime::fromMSecsSinceEpoch(agoraMs, fuso);
    QDate dia = agoraAli.date();
    for (int tentativa = 0; tentativa < 3; ++tentativa, dia = dia.addDays(1)) {
        const QDateTime candidato(dia, QTime(h.hora, h.minuto), fuso);
        qint64 ms = candidato.isValid() ? candidato.toMSecsSinceEpoch() : -1;
        if (!candidato.isValid()) {
            // The clock skips that time this day: it ends when the clock jumps past it.
            const auto salto = fuso.nextTransition(QDateTime(dia, QTime(0, 0), fuso).addSecs(-1));
            if (salto.atUtc.isValid()) ms = salto.atUtc.toMSecsSinceEpoch();
        }
        if (ms > agoraMs) return ms;
    }
    // Unreachable for a real zone: a day always has the time, or the instant past its gap.
    return agoraMs + 24LL * 60 * 60 * 1000;
}

}  // namespace lumora::HoraDoDia
