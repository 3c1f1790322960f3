// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/ajustes_do_sistema_linux.hpp"

namespace plataforma {

// Chooses the notifications settings command for the running desktop and starts it as a task. The
// list is consumed from left to right, so "ubuntu:GNOME" skips its first name and yields
// gnome-control-center; an empty or unmatched list yields no command, and nothing is started.
std::optional<std::vector<std::string>> AjustesDoSistemaLinux::comandoDasNotificacoes(std::string_view areaDeTrabalho) {
    while (!areaDeTrabalho.empty()) {
        const auto fim = areaDeTrabalho.find(':');
        const std::string_view nome = areaDeTrabalho.substr(0, fim);
        areaDeTrabalho = fim == std::string_view::npos ? std::string_view{} : areaDeTrabalho.substr(fim + 1);
        if (nome == "GNOME") return std::vector<std::string>{"gnome-control-center", "notifications"};
        if (nome == "KDE") return std::vector<std::string>{"systemsettings", "kcm_notifications"};
    }
    return std::nullopt;
}

void AjustesDoSistemaLinux::abrirNotificacoes() {
    auto comando = comandoDasNotificacoes(areaDeTrabalho_);
    if (!comando || !tarefas_) return;
    const std::string programa = comando->front();
    // The program is passed separately, so only the arguments may remain.
    comando->erase(comando->begin());
    tarefas_->iniciar(programa, *comando);
}

}  // namespace plataforma
