// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/defaults.hpp"

namespace lumora {

// Goes through the virtual objeto, so a store supplies only the raw lookup; a value of another
// kind reads the same as a missing key.
std::optional<std::string> Defaults::texto(std::string_view chave) const {
    const auto v = objeto(chave);
    if (!v) return std::nullopt;
    if (const auto* t = v->como<std::string>()) return *t;
    return std::nullopt;
}

std::optional<std::vector<std::string>> Defaults::listaDeTextos(std::string_view chave) const {
    const auto v = objeto(chave);
    if (!v) return std::nullopt;
    const auto* lista = v->como<Valor::Lista>();
    if (lista == nullptr) return std::nullopt;
    std::vector<std::string> textos;
    for (const Valor& item : *lista) {
        const auto* t = item.como<std::string>();
        // One item of another kind rejects the whole list instead of being skipped, while an empty
        // list comes back as an empty vector, not as none.
        if (t == nullptr) return std::nullopt;
        textos.push_back(*t);
    }
    return textos;
}

std::optional<Valor::Bytes> Defaults::dados(std::string_view chave) const {
    const auto v = objeto(chave);
    if (!v) return std::nullopt;
    if (const auto* b = v->como<Valor::Bytes>()) return *b;
    return std::nullopt;
}

bool Defaults::booleano(std::string_view chave) const {
    const auto v = objeto(chave);
    return v && v->comoBooleano();
}

std::optional<Valor> DefaultsNaMemoria::objeto(std::string_view chave) const {
    const auto it = valores_.find(std::string(chave));
    if (it == valores_.end()) return std::nullopt;
    return it->second;
}

void DefaultsNaMemoria::gravar(std::string_view chave, std::optional<Valor> valor) {
    if (valor) {
        valores_.insert_or_assign(std::string(chave), std::move(*valor));
    } else {
        // Erasing a key that is not stored does nothing, so a removal can be repeated.
        valores_.erase(std::string(chave));
    }
}

Valor::Dicionario DefaultsNaMemoria::dominioPersistente(std::string_view nome) const {
    // A store without a name answers empty even when asked for an empty name.
    if (dominio_.empty() || nome != dominio_) return {};
    return valores_;
}

}  // namespace lumora
