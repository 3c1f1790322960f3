// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace plataforma {

// A bundle as the desktop's application launcher lists it.
struct RegistroNoLancador {
    std::string pacote;        // the bundle's folder
    std::string executavel;    // the program inside it
    std::string identificador; // the bundle identifier
    std::string nome;          // the name shown in the launcher

    bool operator==(const RegistroNoLancador&) const = default;
};

// The desktop's list of applications.
class Lancador {
public:
    virtual ~Lancador() = default;

    // Lists the bundle, replacing what an earlier registration of the same identifier wrote;
    // false, with a description, when it could not (never overwriting anyone else's files).
    virtual bool registrar(const RegistroNoLancador& registro, std::string& erro) = 0;
};

}  // namespace plataforma
