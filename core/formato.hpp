// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "core/localizacao.hpp"

namespace lumora {

// One value inserted into a localised text: a whole number ("%lld") or a text ("%@").
class ValorDeFormato {
public:
    ValorDeFormato(int n) : caso_(static_cast<long long>(n)) {}
    ValorDeFormato(long n) : caso_(static_cast<long long>(n)) {}
    ValorDeFormato(long long n) : caso_(n) {}
    ValorDeFormato(std::string texto) : caso_(std::move(texto)) {}
    ValorDeFormato(std::string_view texto) : caso_(std::string(texto)) {}
    ValorDeFormato(const char* texto) : caso_(std::string(texto)) {}

    const std::variant<long long, std::string>& caso() const { return caso_; }

private:
    std::variant<long long, std::string> caso_;
};

// Fills a format in the localisation convention: "%lld" (also "%ld", "%d", "%i") takes a whole
// number, "%@" a text, in order; "%N$lld" and "%N$@" take the N-th value, so a translation may
// reorder them; "%%" is a percent sign. Whole numbers are written by `pacote.inteiro`. A value
// is written by its own kind whatever the specifier says; a specifier with no value left, and
// anything that is no specifier, stay as they are.
std::string formatar(std::string_view formato, std::initializer_list<ValorDeFormato> valores,
                     const Localizacao& pacote);

// The translation of `chave` (or the key itself) used as the format for `valores`.
std::string localizado(const Localizacao& pacote, std::string_view chave,
                       std::initializer_list<ValorDeFormato> valores = {});

}  // namespace lumora
