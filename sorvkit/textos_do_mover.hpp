// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sorvkit {

// The move offer's texts, in Portuguese or English, built here rather than in the
// application's string tables.
struct TextosDoMover {
    bool portugues = false;

    // From the main bundle's preferred localisations.
    static TextosDoMover atual();
    // Portuguese when the first localisation begins with "pt"; English otherwise, also for none.
    static TextosDoMover para(const std::vector<std::string>& localizacoesPreferidas);

    std::string titulo(std::string_view app) const;
    std::string explicacao(std::string_view app) const;
    std::string explicacaoDaFalha(std::string_view app) const;
    std::string botaoMover() const;
    std::string botaoAgoraNao() const;
    std::string tituloDaFalha() const;

    bool operator==(const TextosDoMover&) const = default;
};

}  // namespace sorvkit
