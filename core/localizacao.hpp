// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace lumora {

// A bundle's default string table in the current language, with the current locale's
// formatting of whole numbers. Texts are keyed by their Portuguese form.
class Localizacao {
public:
    virtual ~Localizacao() = default;
    // The translation of the key, or the key itself when the table has none.
    virtual std::string texto(std::string_view chave) const = 0;
    // A whole number written the way the current locale writes it.
    virtual std::string inteiro(long long n) const = 0;
};

// The short time of day of an instant in a given locale and time zone.
class HoraCurta {
public:
    virtual ~HoraCurta() = default;
    virtual std::string formatar(double instante) const = 0;
};

}  // namespace lumora
