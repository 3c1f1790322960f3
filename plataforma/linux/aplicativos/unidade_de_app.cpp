// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/unidade_de_app.hpp"

#include "core/linhas.hpp"

namespace plataforma::UnidadeDeApp {

// Goes from the text of a cgroup listing to a systemd unit name, and from a unit name to the
// application IDs it may stand for. The unit name is cut out as a view into the caller's text, so
// that text must outlive it; the IDs are strings of their own. Names are split at their dashes
// first and unescaped only afterwards, so an escaped dash inside an ID never counts as a
// separator. Nothing is kept between calls.
std::optional<std::string_view> daCgroup(std::string_view texto) {
    for (std::string_view linha : lumora::Linhas(texto)) {
        if (!linha.starts_with("0::")) continue;
        linha.remove_prefix(3);
        // "0::/user.slice/app-foo.scope" gives "app-foo.scope"; "0::/" gives an empty view, which
        // is not the same as no value.
        const auto barra = linha.rfind('/');
        return barra == std::string_view::npos ? linha : linha.substr(barra + 1);
    }
    return std::nullopt;
}

namespace {

int hexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string desescapar(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // Anything short of a backslash, an x and two hex digits is copied as it stands: "a\x2db"
        // becomes "a-b", while "a\x2" stays whole.
        if (texto[i] == '\\' && i + 3 < texto.size() && texto[i + 1] == 'x') {
            const int alto = hexa(texto[i + 2]);
            const int baixo = hexa(texto[i + 3]);
            if (alto >= 0 && baixo >= 0) {
                saida.push_back(static_cast<char>(alto * 16 + baixo));
                i += 3;
                continue;
            }
        }
        saida.push_back(texto[i]);
    }
    return saida;
}

std::vector<std::string> candidatos(std::string_view unidade) {
    if (!unidade.starts_with("app-")) return {};
    unidade.remove_prefix(4);
    std::string_view meio;
    if (unidade.ends_with(".service")) {
        meio = unidade.substr(0, unidade.size() - 8);
        // Without an '@', find gives npos and substr keeps the whole name.
        meio = meio.substr(0, meio.find('@'));
    } else if (unidade.ends_with(".scope")) {
        meio = unidade.substr(0, unidade.size() - 6);
        // The last part of a scope is its random one: "gnome-org.foo-123" leaves "gnome-org.foo".
        // A name without dashes is kept whole.
        const auto traco = meio.rfind('-');
        if (traco != std::string_view::npos) meio = meio.substr(0, traco);
    } else {
        return {};
    }
    if (meio.empty()) return {};

    // Every reading is a tail of the dash-separated parts; the last part alone is the standard one.
    std::vector<std::string> lista;
    const auto ultimo = meio.rfind('-');
    lista.push_back(desescapar(ultimo == std::string_view::npos ? meio : meio.substr(ultimo + 1)));
    // For "a-b-c" the list becomes "c", "a-b-c", "b-c": the loop stops where the last part begins,
    // since that is already in front. Without a dash, npos + 1 wraps to 0 and the loop never runs,
    // so the single reading is not listed twice.
    for (std::size_t i = 0; i < meio.size() && i != ultimo + 1; ++i) {
        if (i == 0 || meio[i - 1] == '-') {
            auto leitura = meio.substr(i);
            if (!leitura.empty()) lista.push_back(desescapar(leitura));
        }
    }
    // A name ending in a dash, such as "a-", has an empty last part; only the longer reading "a-"
    // remains.
    if (lista.front().empty()) lista.erase(lista.begin());
    return lista;
}

}  // namespace plataforma::UnidadeDeApp
