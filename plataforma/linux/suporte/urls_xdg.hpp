// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/tarefas.hpp"
#include "plataforma/urls.hpp"

namespace plataforma {

// Default handlers through xdg-utils: `xdg-open` opens, `xdg-mime query default
// x-scheme-handler/<scheme>` names the handler's desktop file (its ID is the identifier).
class UrlsXdg : public Urls {
public:
    explicit UrlsXdg(Tarefas& tarefas) : tarefas_(tarefas) {}

    bool abrir(const std::string& url) override;
    std::optional<std::string> aplicativoPara(const std::string& url) override;

private:
    Tarefas& tarefas_;
};

}  // namespace plataforma
