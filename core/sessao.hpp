// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <variant>

namespace lumora {

// The manual session the user started.
class Sessao {
public:
    struct Nenhuma {
        bool operator==(const Nenhuma&) const = default;
    };
    struct SemPrazo {
        bool operator==(const SemPrazo&) const = default;
    };
    // Until an end instant; `duracao` is the length chosen, not the time left.
    struct Ate {
        double fim;
        double duracao;
        bool operator==(const Ate&) const = default;
    };

    constexpr Sessao() = default;
    static constexpr Sessao nenhuma() { return Sessao{Nenhuma{}}; }
    static constexpr Sessao semPrazo() { return Sessao{SemPrazo{}}; }
    static constexpr Sessao ate(double fim, double duracao) { return Sessao{Ate{fim, duracao}}; }

    bool eNenhuma() const { return std::holds_alternative<Nenhuma>(caso_); }
    bool eSemPrazo() const { return std::holds_alternative<SemPrazo>(caso_); }
    const Ate* comoAte() const { return std::get_if<Ate>(&caso_); }

    bool operator==(const Sessao&) const = default;

private:
    using Caso = std::variant<Nenhuma, SemPrazo, Ate>;
    constexpr explicit Sessao(Caso caso) : caso_(caso) {}

    Caso caso_;
};

}  // namespace lumora
