// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumora {

// An instant stored in the user defaults: seconds since the Unix epoch.
struct Data {
    double segundos = 0;
    bool operator==(const Data&) const = default;
};

// A typed user-defaults value: what a property list can hold.
class Valor {
public:
    using Lista = std::vector<Valor>;
    using Bytes = std::vector<std::uint8_t>;
    using Dicionario = std::map<std::string, Valor>;
    using Caso = std::variant<std::string, Lista, Bytes, bool, std::int64_t, double, Data, Dicionario>;

    Valor(std::string texto) : caso_(std::move(texto)) {}
    Valor(const char* texto) : caso_(std::string(texto)) {}
    Valor(Lista lista) : caso_(std::move(lista)) {}
    Valor(Bytes bytes) : caso_(std::move(bytes)) {}
    Valor(bool b) : caso_(b) {}
    Valor(std::int64_t n) : caso_(n) {}
    Valor(int n) : caso_(static_cast<std::int64_t>(n)) {}
    Valor(double x) : caso_(x) {}
    Valor(Data d) : caso_(d) {}
    Valor(Dicionario d) : caso_(std::move(d)) {}

    const Caso& caso() const { return caso_; }
    template <typename T>
    const T* como() const { return std::get_if<T>(&caso_); }

    // The boolean reading of any value: booleans as they are; numbers when non-zero;
    // texts "YES", "true" or "1", in any case; everything else false.
    bool comoBooleano() const;

    bool operator==(const Valor&) const = default;

private:
    Caso caso_;
};

// The text under `chave`; `padrao` when there is none, or the value there is no text.
std::string textoEm(const Valor::Dicionario& dicionario, const std::string& chave, std::string padrao = {});

}  // namespace lumora
