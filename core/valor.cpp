// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/valor.hpp"

#include <algorithm>
#include <cctype>

namespace lumora {

namespace {

// Reads variant values as booleans or texts by testing the exact type held, falling back to false
// or to the given default when no tested type fits.
bool igualSemCaixa(const std::string& a, const char* b) {
    const std::string bs(b);
    return a.size() == bs.size() && std::equal(a.begin(), a.end(), bs.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

bool Valor::comoBooleano() const {
    if (const auto* b = como<bool>()) return *b;
    if (const auto* n = como<std::int64_t>()) return *n != 0;
    if (const auto* x = como<double>()) return *x != 0;
    if (const auto* t = como<std::string>()) {
        // Text is not parsed as a number: "1" is true, but "2" and " 1" are false, although the
        // integer 2 is true.
        return igualSemCaixa(*t, "yes") || igualSemCaixa(*t, "true") || *t == "1";
    }
    return false;
}

std::string textoEm(const Valor::Dicionario& dicionario, const std::string& chave, std::string padrao) {
    const auto it = dicionario.find(chave);
    if (it == dicionario.end()) return padrao;
    const auto* t = it->second.como<std::string>();
    return t != nullptr ? *t : padrao;
}

}  // namespace lumora
