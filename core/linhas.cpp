/*
 * Splits a text at each '\n' into views of the caller's characters, which must outlive the
 * returned vector.
 */
#include "core/linhas.hpp"

namespace lumora {

std::vector<std::string_view> linhasDe(std::string_view texto) {
    std::vector<std::string_view> linhas;
    while (!texto.empty()) {
        const auto fim = texto.find('\n');
        linhas.push_back(texto.substr(0, fim));
        texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
    }
    return linhas;
}

}  // namespace lumora
