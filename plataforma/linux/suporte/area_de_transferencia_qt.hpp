// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/area_de_transferencia.hpp"

namespace plataforma {

// The application's clipboard (QGuiApplication::clipboard).
class AreaDeTransferenciaQt : public AreaDeTransferencia {
public:
    void copiarTexto(const std::string& texto) override;
};

}  // namespace plataforma
