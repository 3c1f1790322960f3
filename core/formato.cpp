// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/formato.hpp"

#include <cstddef>
#include <optional>
#include <vector>

namespace lumora {

namespace {

struct Especificador {
    std::size_t comprimento;         // characters taken from the format, '%' included
    std::optional<std::size_t> posicao;  // 1-based, for "%N$..."
};

// The length modifiers and conversions a whole number may come with.
constexpr std::string_view conversoesDeInteiro[] = {"lld", "lli", "ld", "li", "d", "i"};

// Reads the optional position, then the conversion; none tells formatar to treat the '%' as plain
// text.
std::optional<Especificador> lerEspecificador(std::string_view resto) {
    // resto starts just after '%'
    std::size_t i = 0;
    std::optional<std::size_t> posicao;
    std::size_t n = 0;
    // Stopping after three digits keeps n at 999 or less; a fourth digit lands where '$' is
    // expected, so the specifier is refused.
    while (i < resto.size() && resto[i] >= '0' && resto[i] <= '9' && i < 3) {
        n = n * 10 + static_cast<std::size_t>(resto[i] - '0');
        ++i;
    }
    if (i > 0) {
        // Digits count only as a position, so a width such as "%5d" is refused. Position 0 is too,
        // because formatar subtracts one and the unsigned result would wrap.
        if (i >= resto.size() || resto[i] != '$' || n == 0) return std::nullopt;
        posicao = n;
        ++i;
    }
    const std::string_view conversao = resto.substr(i);
    if (conversao.starts_with('@')) return Especificador{1 + i + 1, posicao};
    for (std::string_view c : conversoesDeInteiro) {
        // The sum covers '%', the position with its '$' and the conversion: "%2$lld" gives 1 + 2 +
        // 3 = 6.
        if (conversao.starts_with(c)) return Especificador{1 + i + c.size(), posicao};
    }
    return std::nullopt;
}

}  // namespace

std::string formatar(std::string_view formato, std::initializer_list<ValorDeFormato> valores,
                     const Localizacao& pacote) {
    const std::vector<ValorDeFormato> lista(valores);
    std::string texto;
    std::size_t proximo = 0;
    std::size_t i = 0;
    while (i < formato.size()) {
        const char c = formato[i];
        if (c != '%') {
            texto += c;
            ++i;
            continue;
        }
        const std::string_view resto = formato.substr(i + 1);
        if (resto.starts_with('%')) {
            texto += '%';
            i += 2;
            continue;
        }
        const auto especificador = lerEspecificador(resto);
        if (!especificador) {
            texto += c;
            // Only the '%' is consumed; the characters after it are read again as ordinary text.
            ++i;
            continue;
        }
        // Numbered specifiers leave proximo alone, so "%2$@ %@" writes the second value and then
        // the first.
        const std::size_t indice = especificador->posicao ? *especificador->posicao - 1 : proximo++;
        if (indice >= lista.size()) {
            texto += formato.substr(i, especificador->comprimento);
        } else if (const auto* n = std::get_if<long long>(&lista[indice].caso())) {
            texto += pacote.inteiro(*n);
        } else {
            texto += std::get<std::string>(lista[indice].caso());
        }
        i += especificador->comprimento;
    }
    return texto;
}

std::string localizado(const Localizacao& pacote, std::string_view chave,
                       std::initializer_list<ValorDeFormato> valores) {
    // Texts without values take this path too, so "%%" in them still becomes one percent sign.
    return formatar(pacote.texto(chave), valores, pacote);
}

}  // namespace lumora
