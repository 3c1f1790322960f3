// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

namespace lumora {

// One app chosen for the `app` trigger.
struct AppEscolhido {
    std::string id;    // the app's identifier: how a running app is recognised
    std::string nome;  // the name shown to the user

    bool operator==(const AppEscolhido&) const = default;
};

}  // namespace lumora

template <>
struct std::hash<lumora::AppEscolhido> {
    std::size_t operator()(const lumora::AppEscolhido& a) const noexcept {
        const std::size_t h = std::hash<std::string>{}(a.id);
        return h ^ (std::hash<std::string>{}(a.nome) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }
};
