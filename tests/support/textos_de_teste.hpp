// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "core/localizacao.hpp"

// A string table that answers the key itself unless the test gave a translation; whole
// numbers in plain digits.
class TextosDeTeste : public lumora::Localizacao {
public:
    TextosDeTeste() = default;
    explicit TextosDeTeste(std::map<std::string, std::string, std::less<>> traducoes)
        : traducoes_(std::move(traducoes)) {}

    std::string texto(std::string_view chave) const override {
        const auto it = traducoes_.find(chave);
        return it == traducoes_.end() ? std::string(chave) : it->second;
    }
    std::string inteiro(long long n) const override { return std::to_string(n); }

private:
    std::map<std::string, std::string, std::less<>> traducoes_;
};

// "HH:MM" in UTC, enough to see which instant was formatted.
class HoraDeTeste : public lumora::HoraCurta {
public:
    std::string formatar(double instante) const override {
        const long long s = static_cast<long long>(instante);
        const long long h = (s / 3600) % 24, m = (s / 60) % 60;
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", h, m);
        return buf;
    }
};
