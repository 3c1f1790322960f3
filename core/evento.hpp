// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <variant>

#include "core/conjunto_de_gatilhos.hpp"
#include "core/gatilho.hpp"

namespace lumora {

// Something that happened, to be applied by the judge.
class Evento {
public:
    // A manual session: seconds, or none for one that lasts until turned off.
    struct Ligar {
        std::optional<double> segundos;
        bool operator==(const Ligar&) const = default;
    };
    // The enabled triggers that hold have changed.
    struct Gatilhos {
        ConjuntoDeGatilhos valendo;
        bool avisar;
        bool operator==(const Gatilhos&) const = default;
    };
    struct Dispensar {
        Gatilho gatilho;
        bool operator==(const Dispensar&) const = default;
    };
    struct Clique {
        bool operator==(const Clique&) const = default;
    };
    struct Relogio {
        bool operator==(const Relogio&) const = default;
    };
    using Caso = std::variant<Ligar, Gatilhos, Dispensar, Clique, Relogio>;

    static Evento ligar(std::optional<double> segundos) { return Evento{Ligar{segundos}}; }
    static Evento gatilhos(ConjuntoDeGatilhos valendo, bool avisar) {
        return Evento{Gatilhos{valendo, avisar}};
    }
    static Evento dispensar(Gatilho g) { return Evento{Dispensar{g}}; }
    static Evento clique() { return Evento{Clique{}}; }
    static Evento relogio() { return Evento{Relogio{}}; }

    const Caso& caso() const { return caso_; }

    bool operator==(const Evento&) const = default;

private:
    explicit Evento(Caso caso) : caso_(caso) {}

    Caso caso_;
};

}  // namespace lumora
