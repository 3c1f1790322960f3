#pragma once

#include <map>
#include <string>

#include "core/localizacao.hpp"

// A string table with only the translations given: every other key shows as it is, whole
// numbers in plain digits.
class TabelaDeTextos : public lumora::Localizacao {
public:
    using Traducoes = std::map<std::string, std::string, std::less<>>;
    TabelaDeTextos() = default;
    explicit TabelaDeTextos(Traducoes traducoes) : traducoes_(std::move(traducoes)) {}

    std::string texto(std::string_view chave) const override {
        const auto it = traducoes_.find(chave);
        return it == traducoes_.end() ? std::string(chave) : it->second;
    }
    std::string inteiro(long long n) const override { return std::to_string(n); }

private:
    Traducoes traducoes_;
};
