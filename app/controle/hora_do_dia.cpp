// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controle/hora_do_dia.hpp"

#include <QDateTime>
#include <cmath>

namespace lumora::HoraDoDia {

namespace {

std::optional<int> digitos(std::string_view t) {
    if (t.empty() || t.size() > 2) return std::nullopt;
    int n = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

}  // namespace

std::optional<Hora> ler(std::string_view texto) {
    const auto dois = texto.find(':');
    if (dois == std::string_view::npos) return std::nullopt;
    const auto h = digitos(texto.substr(0, dois));
    const std::string_view resto = texto.substr(dois + 1);
    const auto m = resto.size() == 2 ? digitos(resto) : std::nullopt;
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return Hora{*h, *m};
}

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
