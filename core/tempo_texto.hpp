// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "core/localizacao.hpp"

namespace lumora {

// Durations, remaining times and end instants as the texts the user reads.
namespace TempoTexto {

struct Partes {
    long long horas;
    long long minutos;
    long long segundos;

    bool operator==(const Partes&) const = default;
};

// The remaining time rounded up: whole seconds below one minute, whole minutes from there on.
Partes partes(double segundos);

// "1h05", "12min", "40s".
std::string curto(double segundos, const Localizacao& pacote);
// The remaining time in at most three characters, for a badge on the icon: "2h", "30", "59s";
// rounded up like the others, whole hours from one hour on.
std::string selo(double segundos);
// "Faltam 12 min".
std::string faltam(double segundos, const Localizacao& pacote);
// The length of a session: "1 h 30 min" to the nearest minute from an hour on; below, with its
// seconds when it has any: "1 min 30 s", "29 s".
std::string duracao(double segundos, const Localizacao& pacote);
// "Acordado até 14:30", with the time of day as `hora` writes it.
std::string ate(double instante, const Localizacao& pacote, const HoraCurta& hora);

}  // namespace TempoTexto

}  // namespace lumora
