// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace plataforma {

// A modal alert with a message, an informative text and buttons, first button first. The last
// button is the answer that changes nothing ("Cancelar", "Agora não", "Depois"): Escape, the
// window's close button and the application quitting give that answer.
struct Alerta {
    std::string mensagem;
    std::string informativo;
    std::vector<std::string> botoes;

    bool operator==(const Alerta&) const = default;
};

class Alertas {
public:
    virtual ~Alertas() = default;
    // Runs the alert and answers the index of the button pressed (0 for the first), the last
    // one when it was dismissed; -1 when it ended without any answer.
    virtual int mostrar(const Alerta& alerta) = 0;
};

}  // namespace plataforma
