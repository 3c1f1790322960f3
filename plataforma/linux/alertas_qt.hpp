#pragma once

#include "plataforma/alertas.hpp"

namespace plataforma {

// Alerts as QMessageBox dialogs.
class AlertasQt : public Alertas {
public:
    int mostrar(const Alerta& alerta) override;
};

}  // namespace plataforma
