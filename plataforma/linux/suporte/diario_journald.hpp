// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/diario.hpp"

namespace plataforma {

// The systemd journal, with the subsystem and category as fields; the stderr line whenever the
// journal cannot be reached.
class SaidaJournald : public SaidaDoDiario {
public:
    void escrever(const RegistroDoDiario& registro) override;
};

}  // namespace plataforma
