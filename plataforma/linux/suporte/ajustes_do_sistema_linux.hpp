// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/ajustes_do_sistema.hpp"
#include "plataforma/tarefas.hpp"

namespace plataforma {

// The settings application of the running desktop, named by $XDG_CURRENT_DESKTOP (given here):
// GNOME's control centre or KDE's system settings.
class AjustesDoSistemaLinux : public AjustesDoSistema {
public:
    AjustesDoSistemaLinux(std::shared_ptr<Tarefas> tarefas, std::string areaDeTrabalho)
        : tarefas_(std::move(tarefas)), areaDeTrabalho_(std::move(areaDeTrabalho)) {}

    void abrirNotificacoes() override;

    // The program and its arguments that open the notifications page on the desktops named
    // by that colon-separated list, the first one we know winning; none for the others.
    static std::optional<std::vector<std::string>> comandoDasNotificacoes(std::string_view areaDeTrabalho);

private:
    std::shared_ptr<Tarefas> tarefas_;
    std::string areaDeTrabalho_;
};

}  // namespace plataforma
