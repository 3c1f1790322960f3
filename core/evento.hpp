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
        // Triggers that began anew while they already held (another command started beside one
        // the user dismissed): they count again.
        ConjuntoDeGatilhos renovados{};
        bool operator==(const Gatilhos&) const = default;
    };
    struct Dispensar {
        Gatilho gatilho;
        bool operator==(const Dispensar&) const = default;
    };
    // The battery guard: the machine runs on a battery at or below the level the user chose
    // (`baixa`), whose charge is `carga` percent.
    struct Bateria {
        bool baixa;
        int carga;
        bool avisar;
        bool operator==(const Bateria&) const = default;
    };
    // The running timed session now ends at `fim` (a session until a time of day whose wall
    // clock moved to another zone); its chosen length stays.
    struct MoverFim {
        double fim;
        bool operator==(const MoverFim&) const = default;
    };
    struct Clique {
        bool operator==(const Clique&) const = default;
    };
    struct Relogio {
        bool operator==(const Relogio&) const = default;
    };
    using Caso = std::variant<Ligar, Gatilhos, Dispensar, Bateria, MoverFim, Clique, Relogio>;

    static Evento ligar(std::optional<double> segundos) { return Evento{Ligar{segundos}}; }
    static Evento gatilhos(ConjuntoDeGatilhos valendo, bool avisar, ConjuntoDeGatilhos renovados = {}) {
        return Evento{Gatilhos{valendo, avisar, renovados}};
    }
    static Evento bateria(bool baixa, int carga, bool avisar) { return Evento{Bateria{baixa, carga, avisar}}; }
    static Evento dispensar(Gatilho g) { return Evento{Dispensar{g}}; }
    static Evento moverFim(double fim) { return Evento{MoverFim{fim}}; }
    static Evento clique() { return Evento{Clique{}}; }
    static Evento relogio() { return Evento{Relogio{}}; }

    const Caso& caso() const { return caso_; }

    bool operator==(const Evento&) const = default;

private:
    explicit Evento(Caso caso) : caso_(caso) {}

    Caso caso_;
};

}  // namespace lumora
