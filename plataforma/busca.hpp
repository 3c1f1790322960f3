// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace plataforma {

struct RespostaDaBusca {
    bool ok = false;     // a complete answer with a success status
    int status = 0;      // the HTTP status, 0 when none came
    std::string corpo;
    std::string erro;    // why it failed, for the log

    bool operator==(const RespostaDaBusca&) const = default;
};

// Fetches a document from the network.
class Busca {
public:
    virtual ~Busca() = default;

    // The answer comes once, on the main thread, never from inside this call; nothing comes
    // after the object is gone.
    virtual void buscar(const std::string& endereco, std::function<void(const RespostaDaBusca&)> aoTerminar) = 0;
};

}  // namespace plataforma
