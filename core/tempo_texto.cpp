// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tempo_texto.hpp"

#include <algorithm>
#include <cmath>

#include "core/formato.hpp"

namespace lumora::TempoTexto {

namespace {

// Converting a double out of range is undefined; no caller passes one, but a bad clock must
// not become undefined behaviour.
long long inteiroLimitado(double x) {
    constexpr double limite = 9.2e18;
    if (std::isnan(x)) return 0;
    if (x >= limite) return static_cast<long long>(limite);
    if (x <= -limite) return -static_cast<long long>(limite);
    return static_cast<long long>(x);
}

std::string doisDigitos(long long n) {
    std::string texto = std::to_string(n);
    if (texto.size() < 2) texto.insert(texto.begin(), '0');
    return texto;
}

}  // namespace

Partes partes(double segundos) {
    const long long n = inteiroLimitado(std::ceil(segundos));
    const long long positivo = n > 0 ? n : 0;
    if (n < 60) return {0, 0, positivo};
    const long long m = (positivo + 59) / 60;
    return {m / 60, m % 60, 0};
}

std::string curto(double segundos, const Localizacao& pacote) {
    const Partes p = partes(segundos);
    if (p.horas > 0) return localizado(pacote, "%lldh%@", {p.horas, doisDigitos(p.minutos)});
    if (p.minutos > 0) return localizado(pacote, "%lldmin", {p.minutos});
    return localizado(pacote, "%llds", {p.segundos});
}

std::string selo(double segundos) {
    const Partes p = partes(segundos);
    // Whole hours rounded up, as the minutes are: "1h59" shows as "2h".
    if (p.horas > 0) return std::to_string(std::min(p.horas + (p.minutos > 0 ? 1 : 0), 99LL)) + "h";
    if (p.minutos > 0) return std::to_string(p.minutos);
    return std::to_string(p.segundos) + "s";
}

std::string faltam(double segundos, const Localizacao& pacote) {
    const Partes p = partes(segundos);
    if (p.horas > 0) return localizado(pacote, "Faltam %lld h %@ min", {p.horas, doisDigitos(p.minutos)});
    if (p.minutos > 0) return localizado(pacote, "Faltam %lld min", {p.minutos});
    return localizado(pacote, "Faltam %lld s", {p.segundos});
}

std::string duracao(double segundos, const Localizacao& pacote) {
    // Under an hour, a length that is not whole minutes keeps its seconds: a session of 29 s is
    // not one of "0 min", nor one of 90 s one of "2 min".
    const long long s = inteiroLimitado(std::round(segundos));
    if (s % 60 != 0 && s > -3600 && s < 3600) {
        if (s > -60 && s < 60) return localizado(pacote, "%lld s", {s});
        return localizado(pacote, "%lld min %lld s", {s / 60, s % 60});
    }
    const long long m = inteiroLimitado(std::round(segundos / 60));
    if (m >= 60 || m <= -60) {
        const long long h = m / 60;
        const long long r = m % 60;
        if (r != 0) return localizado(pacote, "%lld h %lld min", {h, r});
        return localizado(pacote, "%lld h", {h});
    }
    return localizado(pacote, "%lld min", {m});
}

std::string ate(double instante, const Localizacao& pacote, const HoraCurta& hora) {
    return localizado(pacote, "Acordado até %@", {hora.formatar(instante)});
}

}  // namespace lumora::TempoTexto
