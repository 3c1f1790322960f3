// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "core/app_escolhido.hpp"
#include "core/aviso.hpp"
#include "core/conjunto_de_gatilhos.hpp"
#include "core/defaults.hpp"
#include "core/modo.hpp"

namespace lumora {

// The user's choices, read from and written to the application's own defaults domain under
// "modo", "gatilhos", "apps", "mostrarTempo" and "avisar".
struct Preferencias {
    Modo modo = Modo::telaAcesa;
    ConjuntoDeGatilhos gatilhos;
    std::vector<AppEscolhido> apps;  // in the order the user added them
    bool mostrarTempo = true;        // the remaining time beside the status icon
    bool avisar = true;              // notifications about triggers

    // Key by key; a missing or unreadable key gives that field's default. Never fails.
    static Preferencias load(const Defaults& defaults);
    // Writes all five keys, whatever changed.
    void save(Defaults& defaults) const;

    // Drops every entry with this identifier; with no app left, the `app` trigger goes too.
    void tirarApp(std::string_view id);
    // The end of a timed session is always announced; the others follow `avisar`.
    std::vector<Aviso> avisosPermitidos(const std::vector<Aviso>& avisos) const;

    bool operator==(const Preferencias&) const = default;
};

}  // namespace lumora
