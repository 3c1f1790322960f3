// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The release feed of Atalaia, the updater: one JSON object
//   {"versao": "1.2.0", "build": "12", "notas": "…" or {"pt": "…", "en": "…"},
//    "pagina": "https://…"}
// "notas" is optional; everything else is required. Nothing in it is ever run or installed:
// the page is only offered to the user.
namespace plataforma::Lancamento {

struct Dados {
    std::string versao;
    std::string build;
    std::string notas;   // in the chosen language, or the first given; may be empty
    std::string pagina;  // always https

    bool operator==(const Dados&) const = default;
};

// A version made only of dot-separated decimal numbers ("1", "1.2", "10.0.3"); none otherwise.
std::optional<std::vector<unsigned long>> partes(std::string_view versao);
// -1, 0 or 1 as `a` is older than, the same as or newer than `b`; missing parts count as 0
// ("1.2" equals "1.2.0"). None when either is no version.
std::optional<int> comparar(std::string_view a, std::string_view b);
// Newer by version, or by build number under the same version.
bool maisNovo(const Dados& lancamento, std::string_view versao, std::string_view build);

// The feed's release, with the notes for `lingua` ("pt", "en") when they come per language;
// none, with the reason in `erro`, when the document is not a valid feed.
std::optional<Dados> ler(std::string_view json, std::string_view lingua, std::string& erro);

}  // namespace plataforma::Lancamento
