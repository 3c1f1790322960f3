// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/app_escolhido.hpp"
#include "core/aviso.hpp"
#include "core/conjunto_de_gatilhos.hpp"
#include "core/defaults.hpp"
#include "core/modo.hpp"

namespace lumora {

// The user's choices, read from and written to the application's own defaults domain under
// "modo", "gatilhos", "apps", "mostrarTempo", "avisar" and "bateriaMinima".
struct Preferencias {
    Modo modo = Modo::telaAcesa;
    ConjuntoDeGatilhos gatilhos;
    std::vector<AppEscolhido> apps;  // in the order the user added them
    bool mostrarTempo = true;        // the remaining time beside the status icon
    bool avisar = true;              // notifications about triggers
    // The battery guard: on a battery at or below this many percent nothing holds; none (the
    // default) turns it off. Only `bateriaMinimaValida` values are kept.
    std::optional<int> bateriaMinima;

    static constexpr int menorBateriaMinima = 5;
    static constexpr int maiorBateriaMinima = 50;
    static constexpr bool bateriaMinimaValida(long long n) {
        return n >= menorBateriaMinima && n <= maiorBateriaMinima;
    }

    // Key by key; a missing or unreadable key gives that field's default. Never fails.
    static Preferencias load(const Defaults& defaults);
    // Writes every key, whatever changed ("bateriaMinima" removed while the guard is off).
    void save(Defaults& defaults) const;

    // Drops every entry with this identifier; with no app left, the `app` trigger goes too.
    void tirarApp(std::string_view id);
    // The end of a timed session and the battery guard's stop are always announced; the others
    // follow `avisar`.
    std::vector<Aviso> avisosPermitidos(const std::vector<Aviso>& avisos) const;

    bool operator==(const Preferencias&) const = default;
};

}  // namespace lumora
