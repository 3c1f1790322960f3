// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace plataforma {

// Tells when the machine has woken from sleep.
class Despertar {
public:
    virtual ~Despertar() = default;
    // The callback runs on the main thread after every wake-up.
    virtual void aoAcordar(std::function<void()> callback) = 0;
};

}  // namespace plataforma
