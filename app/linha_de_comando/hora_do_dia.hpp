// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

class QTimeZone;

// "until HH:MM": a time of day read from the command line, and the next instant it comes. The
// reading needs no Qt (the light command reads it too); the next instant is in proxima_hora.cpp.
namespace lumora::HoraDoDia {

struct Hora {
    int hora = 0;
    int minuto = 0;
    bool operator==(const Hora&) const = default;
};

// "H:MM" or "HH:MM", 0:00 to 23:59; nothing else.
std::optional<Hora> ler(std::string_view texto);

// The next instant after `agora` (Unix seconds) at which the clock in `fuso` shows that time,
// in Unix milliseconds: today's when it is still to come, else tomorrow's. A time the clock
// skips (a daylight-saving gap) is the instant the clock jumps past it.
long long proxima(Hora h, double agora, const QTimeZone& fuso);

}  // namespace lumora::HoraDoDia
