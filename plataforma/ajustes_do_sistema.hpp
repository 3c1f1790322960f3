// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace plataforma {

// The desktop's own settings application.
class AjustesDoSistema {
public:
    virtual ~AjustesDoSistema() = default;
    // Opens the page where the user allows or refuses an application's notifications; nothing
    // when this desktop has none we know of.
    virtual void abrirNotificacoes() = 0;
};

}  // namespace plataforma
