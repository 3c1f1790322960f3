// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <variant>

#include <optional>

#include "core/gatilho.hpp"
#include "core/localizacao.hpp"
#include "core/modo.hpp"

namespace lumora {

// A notice to the user, produced by a transition.
class Aviso {
public:
    struct Ligou {
        Gatilho gatilho;
        bool operator==(const Ligou&) const = default;
    };
    struct Desligou {
        Gatilho gatilho;
        bool operator==(const Desligou&) const = default;
    };
    // A timed session ran out; `duracao` is the length the user had chosen.
    struct TempoAcabou {
        double duracao;
        bool operator==(const TempoAcabou&) const = default;
    };
    // The battery guard stopped what held the machine awake; `carga` is the charge, in percent.
    struct BateriaBaixa {
        int carga;
        bool operator==(const BateriaBaixa&) const = default;
    };
    using Caso = std::variant<Ligou, Desligou, TempoAcabou, BateriaBaixa>;

    static Aviso ligou(Gatilho g) { return Aviso{Ligou{g}}; }
    static Aviso desligou(Gatilho g) { return Aviso{Desligou{g}}; }
    static Aviso tempoAcabou(double duracao) { return Aviso{TempoAcabou{duracao}}; }
    static Aviso bateriaBaixa(int carga) { return Aviso{BateriaBaixa{carga}}; }

    const Caso& caso() const { return caso_; }

    // The case name with its payload, e.g. "ligou(tomada)", "tempoAcabou(900.0)" or "bateriaBaixa(9)".
    std::string texto() const;

    // The notification's title and body, looked up in the given table.
    std::string titulo(const Localizacao& pacote) const;
    std::string corpo(Modo modo, const std::optional<std::string>& nomeDoApp, const Localizacao& pacote) const;
    // Only a trigger that turned the machine's wakefulness on offers "Desligar".
    bool temBotaoDesligar() const;

    bool operator==(const Aviso&) const = default;

private:
    explicit Aviso(Caso caso) : caso_(caso) {}

    Caso caso_;
};

}  // namespace lumora
