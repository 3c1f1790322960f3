// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/este_aplicativo.hpp"

namespace plataforma {

// The Qt application: its visible windows raised and activated; the end of the run queued on
// the event loop.
class EsteAplicativoQt : public EsteAplicativo {
public:
    void ativar() override;
    void terminar() override;
};

}  // namespace plataforma
