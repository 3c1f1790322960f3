// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <functional>
#include <memory>

#include "app/controller/servicos.hpp"

namespace lumora {

// The controller's services on this machine's real adapters. `menu` builds the status menu for
// hosts that draw it themselves.
Servicos servicosDoSistema(std::function<std::unique_ptr<QMenu>()> menu);

}  // namespace lumora
