// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace plataforma {

// The general pasteboard.
class AreaDeTransferencia {
public:
    virtual ~AreaDeTransferencia() = default;
    // Clears it and puts the text on it as plain text.
    virtual void copiarTexto(const std::string& texto) = 0;
};

}  // namespace plataforma
