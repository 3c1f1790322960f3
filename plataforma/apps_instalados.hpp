// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plataforma {

// An application as installed: what a chosen file says about itself.
struct AppInstalado {
    std::optional<std::string> identificador;  // how the running app is recognised; none if it has none
    std::string nome;                          // the name the system shows for it

    bool operator==(const AppInstalado&) const = default;
};

// Reads installed applications.
class AppsInstalados {
public:
    virtual ~AppsInstalados() = default;
    // The application at `arquivo`; none when that file is no application.
    virtual std::optional<AppInstalado> ler(const std::filesystem::path& arquivo) const = 0;
};

}  // namespace plataforma
