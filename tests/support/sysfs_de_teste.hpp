// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "tests/support/arvore_temporaria.hpp"

// Power supplies and DRM connectors of a fixture /sys tree.

inline void escreverFonte(const ArvoreTemporaria& sys, const std::string& nome, const std::string& tipo,
                          std::optional<std::string> escopo = std::nullopt,
                          std::optional<std::string> online = std::nullopt) {
    const std::string pasta = "class/power_supply/" + nome + "/";
    sys.escrever(pasta + "type", tipo + "\n");
    // An omitted value creates no file, so the reader meets a missing attribute, not an empty one.
    if (escopo) sys.escrever(pasta + "scope", *escopo + "\n");
    if (online) sys.escrever(pasta + "online", *online + "\n");
    // Only the exact type "Battery" gets a charge level, fixed at 57.
    if (tipo == "Battery") sys.escrever(pasta + "capacity", "57\n");
}

// The status does not affect the other files: a "disconnected" connector still reads "enabled"
// unless the caller says otherwise, and dpms is "On" either way.
inline void escreverConector(const ArvoreTemporaria& sys, const std::string& nome, const std::string& status,
                             const std::string& enabled = "enabled") {
    const std::string pasta = "class/drm/" + nome + "/";
    sys.escrever(pasta + "status", status + "\n");
    sys.escrever(pasta + "enabled", enabled + "\n");
    sys.escrever(pasta + "dpms", "On\n");
}
