// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/linha_de_comando/hora_do_dia.hpp"


namespace lumora::HoraDoDia {

namespace {

// Turns one or two ASCII digits into a number. The size limit keeps it at 99 or less, and the
// ranges of hours and minutes are left to `ler`.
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
    // Minutes need exactly two digits: "7:05" reads, "7:5" and "7:05:30" do not.
    const auto m = resto.size() == 2 ? digitos(resto) : std::nullopt;
    if (!h || !m || *h > 23 || *m > 59) return std::nullopt;
    return Hora{*h, *m};
}

}  // namespace lumora::HoraDoDia
