// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/urls_xdg.hpp"

#include <cctype>

using namespace std::chrono_literals;

namespace plataforma {

namespace {

// The address's scheme in lower case, or none when it has no valid one.
std::optional<std::string> esquema(const std::string& url) {
    const auto fim = url.find(':');
    // No colon, or one at the very start, means no scheme.
    if (fim == std::string::npos || fim == 0) return std::nullopt;
    std::string e;
    for (std::size_t i = 0; i < fim; ++i) {
        // The character functions are undefined for negative values, which a plain char may hold.
        const auto c = static_cast<unsigned char>(url[i]);
        // The first character must be a letter: "svn+ssh:" passes, "-x:" does not.
        const bool valido = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!valido) return std::nullopt;
        e += static_cast<char>(std::tolower(c));
    }
    return e;
}

}  // namespace

bool UrlsXdg::abrir(const std::string& url) {
    // Only real addresses: a leading "-" would be read as an option.
    if (!esquema(url)) return false;
    return tarefas_.iniciar("xdg-open", {url});
}

std::optional<std::string> UrlsXdg::aplicativoPara(const std::string& url) {
    const auto e = esquema(url);
    if (!e) return std::nullopt;
    // esquema lets through only letters, digits, "+", "-" and ".", so the scheme cannot add
    // another "/" to the type.
    const auto r = tarefas_.executar("xdg-mime", {"query", "default", "x-scheme-handler/" + *e}, 5000ms);
    if (!r || r->codigo != 0) return std::nullopt;
    // Only the first line counts; without a line break the whole output is taken.
    std::string id = r->saida.substr(0, r->saida.find('\n'));
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.back()))) id.pop_back();
    while (!id.empty() && std::isspace(static_cast<unsigned char>(id.front()))) id.erase(0, 1);
    const std::string sufixo = ".desktop";
    // "editor.desktop" becomes "editor". A bare ".desktop" is not shortened, and the next check
    // rejects it.
    if (id.size() > sufixo.size() && id.ends_with(sufixo)) id.resize(id.size() - sufixo.size());
    if (id.empty() || id == sufixo) return std::nullopt;
    return id;
}

}  // namespace plataforma
