// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

#include "plataforma/linux/dispositivos/eventos_de_dispositivo.hpp"

// Device events the test fires by hand, in place of udev's.
struct DisparadorDeEventos {
    bool disponivel = true;  // false: the stream refuses to start
    std::function<void()> aoEvento;
    void disparar() const {
        if (aoEvento) aoEvento();
    }
};

class EventosDeTeste : public plataforma::EventosDeDispositivo {
public:
    explicit EventosDeTeste(std::shared_ptr<DisparadorDeEventos> d) : d_(std::move(d)) {}
    ~EventosDeTeste() override { d_->aoEvento = nullptr; }
    bool iniciar(std::function<void()> aoEvento) override {
        if (!d_->disponivel) return false;
        d_->aoEvento = std::move(aoEvento);
        return true;
    }

private:
    std::shared_ptr<DisparadorDeEventos> d_;
};
