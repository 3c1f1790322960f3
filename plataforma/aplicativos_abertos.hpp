// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plataforma {

// One running copy of an application, pinned when it was found: it never comes to stand for
// another process that later gets the same process identifier.
class AplicativoAberto {
public:
    virtual ~AplicativoAberto() = default;

    virtual std::int32_t processo() const = 0;
    // Asks it to quit; false when the request could not be delivered.
    virtual bool terminar() = 0;
    virtual bool terminou() const = 0;
    // Ends it without asking; false when that could not be done.
    virtual bool forcarTermino() = 0;
};

// The running applications of the user.
class AplicativosAbertos {
public:
    virtual ~AplicativosAbertos() = default;

    // The running copies of the application with this bundle identifier, this process's own
    // among them, by ascending process identifier.
    virtual std::vector<std::unique_ptr<AplicativoAberto>> comIdentificador(const std::string& identificador) = 0;
};

}  // namespace plataforma
