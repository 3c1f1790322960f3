// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/gatilho.hpp"

namespace lumora {

// An unordered set of triggers, one bit each.
class ConjuntoDeGatilhos {
public:
    constexpr ConjuntoDeGatilhos() = default;
    constexpr ConjuntoDeGatilhos(std::initializer_list<Gatilho> gatilhos) {
        // A trigger listed twice sets the same bit again, so duplicates have no effect.
        for (Gatilho g : gatilhos) inserir(g);
    }

    constexpr bool contem(Gatilho g) const { return (bits_ & bit(g)) != 0; }
    constexpr bool vazio() const { return bits_ == 0; }
    constexpr void inserir(Gatilho g) { bits_ = static_cast<std::uint8_t>(bits_ | bit(g)); }
    // Clearing a bit that is not set changes nothing, so removing an absent trigger is harmless.
    constexpr void remover(Gatilho g) { bits_ = static_cast<std::uint8_t>(bits_ & ~bit(g)); }

    constexpr ConjuntoDeGatilhos uniao(ConjuntoDeGatilhos outro) const {
        return deBits(static_cast<std::uint8_t>(bits_ | outro.bits_));
    }
    constexpr ConjuntoDeGatilhos intersecao(ConjuntoDeGatilhos outro) const {
        return deBits(static_cast<std::uint8_t>(bits_ & outro.bits_));
    }
    // True when no bit of this set is missing from `outro`: 0b001 is within 0b011, but the reverse
    // leaves 0b010 and fails. The empty set is within every set, itself included.
    constexpr bool contidoEm(ConjuntoDeGatilhos outro) const { return (bits_ & ~outro.bits_) == 0; }

    // The members walked in Gatilho order, never in any other.
    std::vector<Gatilho> emOrdem() const {
        // The bits keep no insertion order, so the order comes from allCases().
        std::vector<Gatilho> lista;
        for (Gatilho g : Gatilho::allCases()) {
            if (contem(g)) lista.push_back(g);
        }
        return lista;
    }

    constexpr bool operator==(const ConjuntoDeGatilhos&) const = default;

private:
    static constexpr std::uint8_t bit(Gatilho g) {
        // The enumerator's value is the bit position and must stay below 8: 1 << 8 would be cut to
        // 0, and that trigger could never be inserted or found.
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(Gatilho::Caso(g)));
    }
    static constexpr ConjuntoDeGatilhos deBits(std::uint8_t bits) {
        ConjuntoDeGatilhos c;
        c.bits_ = bits;
        return c;
    }

    std::uint8_t bits_ = 0;
};

}  // namespace lumora
