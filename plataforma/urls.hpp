// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace plataforma {

// The desktop's default handlers of addresses.
class Urls {
public:
    virtual ~Urls() = default;
    // Hands the address to its default handler; false when that could not even be started.
    virtual bool abrir(const std::string& url) = 0;
    // The identifier of the application that would open the address, or none.
    virtual std::optional<std::string> aplicativoPara(const std::string& url) = 0;
};

}  // namespace plataforma
