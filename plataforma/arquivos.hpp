// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace plataforma {

// The file operations of the move into the applications folder. Failures answer false and put
// the system's description in `erro`.
class Arquivos {
public:
    virtual ~Arquivos() = default;

    // Something, even a dangling link, is at the path.
    virtual bool existe(const std::string& caminho) const = 0;
    // Into the user's trash, where it can be restored from.
    virtual bool moverParaOLixo(const std::string& caminho, std::string& erro) = 0;
    // A file or a whole folder, with its links as links and its permissions; `destino` must not
    // exist yet, and nothing is left there when the copy fails.
    virtual bool copiar(const std::string& origem, const std::string& destino, std::string& erro) = 0;
    // The folder and any missing parents.
    virtual bool criarPastas(const std::string& caminho, std::string& erro) = 0;
};

}  // namespace plataforma
