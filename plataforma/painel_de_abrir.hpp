// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plataforma {

// What the user is asked when picking an application.
struct PedidoDeAbrir {
    std::string mensagem;  // shown above the files
    std::string botao;     // the confirm button

    bool operator==(const PedidoDeAbrir&) const = default;
};

// A modal panel, opened on the system's applications folder and offering applications only,
// in which the user picks one.
class PainelDeAbrir {
public:
    virtual ~PainelDeAbrir() = default;
    // The chosen file; none when the user cancelled. Returns once the panel has closed.
    virtual std::optional<std::filesystem::path> escolherApp(const PedidoDeAbrir& pedido) = 0;
};

}  // namespace plataforma
