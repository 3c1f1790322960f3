// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <vector>

#include "plataforma/painel_de_abrir.hpp"

class QFileDialog;

namespace plataforma {

// The open panel as a QFileDialog showing desktop entries, the freedesktop form of an
// installed application.
class PainelDeAbrirQt : public PainelDeAbrir {
public:
    // Opens on the first of `pastas` that exists, and offers all that exist in its side bar.
    explicit PainelDeAbrirQt(std::vector<std::filesystem::path> pastas = pastasDeAplicativos());

    std::optional<std::filesystem::path> escolherApp(const PedidoDeAbrir& pedido) override;

    // The user's applications folder ($XDG_DATA_HOME, else ~/.local/share), then the system's.
    static std::vector<std::filesystem::path> pastasDeAplicativos();

private:
    std::vector<std::filesystem::path> pastas_;
};

}  // namespace plataforma
