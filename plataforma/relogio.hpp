// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace plataforma {

// The current instant, in seconds since the Unix epoch.
class Relogio {
public:
    virtual ~Relogio() = default;
    virtual double agora() const = 0;
};

// The system's wall clock.
class RelogioDoSistema : public Relogio {
public:
    double agora() const override;
};

}  // namespace plataforma
