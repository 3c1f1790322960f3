// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/eventos_de_dispositivo.hpp"

namespace plataforma {

bool RepasseDeEventos::inscrever(std::function<void()> callback) {
    if (!iniciado_) {
        iniciado_ = true;
        temEventos_ = eventos_ && eventos_->iniciar([this] {
            // A callback may subscribe another; this event goes to those there were when it came.
            const auto agora = callbacks_;
            for (const auto& c : agora) c();
        });
    }
    if (temEventos_) callbacks_.push_back(std::move(callback));
    return temEventos_;
}

}  // namespace plataforma
