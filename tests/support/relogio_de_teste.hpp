// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/relogio.hpp"

// A clock the test moves by hand, and that can move on by itself at every reading, so that a
// caller that reads it twice sees two instants.
class RelogioDeTeste : public plataforma::Relogio {
public:
    explicit RelogioDeTeste(double inicio = 1'000'000) : agora_(inicio) {}
    double agora() const override {
        const double lido = agora_;
        agora_ += passoPorLeitura;
        return lido;
    }
    void avancar(double segundos) { agora_ += segundos; }
    void definir(double instante) { agora_ = instante; }

    double passoPorLeitura = 0;

private:
    mutable double agora_;
};
