// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/alertas.hpp"

namespace plataforma {

// Alerts as QMessageBox dialogs.
class AlertasQt : public Alertas {
public:
    int mostrar(const Alerta& alerta) override;
};

}  // namespace plataforma
