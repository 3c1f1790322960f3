// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

// The length of a session asked for from outside the menu: the command line's "15m", "1h30m",
// "90s", "2h", "1d" or "forever", and the seconds the bus's Ligar takes (0 = until turned off).
namespace lumora::Duracao {

// Longer than this is surely a mistake (a typo, milliseconds for seconds), never a wish.
inline constexpr long long maximo = 7LL * 24 * 60 * 60;

// What was wrong with a text that is no length.
enum class Problema { formato, zero, longaDemais };

// A length read from text: its seconds, or what was wrong.
struct Lida {
    std::optional<long long> segundos;
    Problema problema = Problema::formato;
};

// Seconds for a text of days, hours, minutes and seconds in that order, each at most once, each
// a whole number ("1h30m", "90s", "2h", "7d"), or 0 for "forever". Nothing else reads: not a length of
// zero, nor one past `maximo`.
Lida ler(std::string_view texto);

// Whether the bus may ask for a session of `segundos`: 0 (until turned off) up to `maximo`.
constexpr bool aceita(long long segundos) { return segundos >= 0 && segundos <= maximo; }

// The session `Evento::ligar` gets for an accepted length: none for 0.
inline std::optional<double> sessao(long long segundos) {
    if (segundos == 0) return std::nullopt;
    return static_cast<double>(segundos);
}

}  // namespace lumora::Duracao
