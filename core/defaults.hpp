// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/valor.hpp"

namespace lumora {

// A user-defaults domain: typed values under text keys. Readers of one type answer none for
// a value of another type.
class Defaults {
public:
    virtual ~Defaults() = default;

    virtual std::optional<Valor> objeto(std::string_view chave) const = 0;
    // Writes a value, or removes the key when given none.
    virtual void gravar(std::string_view chave, std::optional<Valor> valor) = 0;

    bool existe(std::string_view chave) const { return objeto(chave).has_value(); }
    std::optional<std::string> texto(std::string_view chave) const;
    // None unless the value is a list made only of texts.
    std::optional<std::vector<std::string>> listaDeTextos(std::string_view chave) const;
    std::optional<Valor::Bytes> dados(std::string_view chave) const;
    // A missing key reads as false.
    bool booleano(std::string_view chave) const;
    void gravarBooleano(std::string_view chave, bool valor) { gravar(chave, Valor(valor)); }

    // Everything stored in the domain of that name (this store's own, or another one); empty
    // when there is no such domain or it cannot be read. A store that knows no domain by name
    // answers empty.
    virtual Valor::Dicionario dominioPersistente(std::string_view /*nome*/) const { return {}; }
};

// A domain held in memory only.
class DefaultsNaMemoria : public Defaults {
public:
    DefaultsNaMemoria() = default;
    explicit DefaultsNaMemoria(Valor::Dicionario valores, std::string dominio = {})
        : valores_(std::move(valores)), dominio_(std::move(dominio)) {}

    std::optional<Valor> objeto(std::string_view chave) const override;
    void gravar(std::string_view chave, std::optional<Valor> valor) override;
    // Only its own domain, when it was given a name, is known.
    Valor::Dicionario dominioPersistente(std::string_view nome) const override;

    const Valor::Dicionario& valores() const { return valores_; }

private:
    Valor::Dicionario valores_;
    std::string dominio_;
};

}  // namespace lumora
