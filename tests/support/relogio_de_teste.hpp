#pragma once

#include "plataforma/relogio.hpp"

// A clock the test moves by hand.
class RelogioDeTeste : public plataforma::Relogio {
public:
    explicit RelogioDeTeste(double inicio = 1'000'000) : agora_(inicio) {}
    double agora() const override { return agora_; }
    void avancar(double segundos) { agora_ += segundos; }
    void definir(double instante) { agora_ = instante; }

private:
    double agora_;
};
