// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace plataforma {

// The application's own login item: the system keeps the registration, and every question is
// answered from the system at the moment it is asked.
class ServicoDeLogin {
public:
    // The values and order of the system's own status.
    enum class Estado { naoRegistrado = 0, habilitado = 1, precisaAprovar = 2, naoEncontrado = 3 };

    virtual ~ServicoDeLogin() = default;

    virtual Estado estado() const = 0;
    // Each answers none when it succeeded, else a readable description of what went wrong.
    virtual std::optional<std::string> registrar() = 0;
    virtual std::optional<std::string> desregistrar() = 0;
    // Shows the user where login items are approved and removed.
    virtual void abrirAjustes() = 0;
};

}  // namespace plataforma
