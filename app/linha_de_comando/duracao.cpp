// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/linha_de_comando/duracao.hpp"

namespace lumora::Duracao {

// Reads the text in one pass as pairs of number and unit, adding each pair to a total in seconds:
// "1h30m" gives 3600 + 1800 = 5400.
Lida ler(std::string_view texto) {
    const Lida formato{std::nullopt, Problema::formato};
    const Lida longaDemais{std::nullopt, Problema::longaDemais};
    if (texto == "forever") return Lida{0};
    if (texto.empty()) return formato;

    static constexpr std::string_view unidades = "dhms";
    static constexpr long long fatores[] = {24 * 3600, 3600, 60, 1};
    std::size_t proxima = 0;  // units must come in order, each once
    long long total = 0;
    std::size_t i = 0;
    while (i < texto.size()) {
        long long numero = 0;
        const std::size_t inicio = i;
        while (i < texto.size() && texto[i] >= '0' && texto[i] <= '9') {
            numero = numero * 10 + (texto[i] - '0');
            // Checked after each digit, so a long run of digits stops here before `numero` or the
            // product below can overflow.
            if (numero > maximo) return longaDemais;
            ++i;
        }
        // Either no digit before the unit ("h") or no unit after the number ("90").
        if (i == inicio || i == texto.size()) return formato;
        const std::size_t unidade = unidades.find(texto[i]);
        // In "30m1h" the hour has index 1 while `proxima` is already 3, so it is refused.
        if (unidade == std::string_view::npos || unidade < proxima) return formato;
        total += numero * fatores[unidade];
        if (total > maximo) return longaDemais;
        proxima = unidade + 1;
        ++i;
    }
    // Without this, "0m" would return the same 0 as "forever".
    if (total == 0) return Lida{std::nullopt, Problema::zero};
    return Lida{total};
}

}  // namespace lumora::Duracao
