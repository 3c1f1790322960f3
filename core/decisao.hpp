// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "core/gatilho.hpp"

namespace lumora {

// Why the machine is kept awake: a trigger, or a manual session.
class Motivo {
public:
    static constexpr Motivo gatilho(Gatilho g) { return Motivo{g}; }
    static constexpr Motivo manual() { return Motivo{std::nullopt}; }

    constexpr bool eManual() const { return !gatilho_.has_value(); }
    // The trigger named, or none for a manual session.
    constexpr std::optional<Gatilho> qualGatilho() const { return gatilho_; }

    constexpr bool operator==(const Motivo&) const = default;

private:
    constexpr explicit Motivo(std::optional<Gatilho> g) : gatilho_(g) {}

    std::optional<Gatilho> gatilho_;
};

// The judge's verdict for a state at an instant.
struct Decisao {
    bool acordado = false;
    std::optional<Motivo> motivo;  // none exactly when not awake
    std::optional<double> fim;     // only for a running timed session

    bool operator==(const Decisao&) const = default;
};

}  // namespace lumora
