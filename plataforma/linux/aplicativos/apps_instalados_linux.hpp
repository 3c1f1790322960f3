// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

#include "plataforma/apps_instalados.hpp"

namespace plataforma {

// Installed applications as freedesktop desktop entries: the entry's desktop-file ID is the
// identifier running apps are known by, and its Name in the user's language is the name.
class AppsInstaladosLinux : public AppsInstalados {
public:
    // `idioma` picks the Name[...] ("pt_BR.UTF-8"); empty for the plain Name.
    explicit AppsInstaladosLinux(std::string idioma);
    // In the language of the environment.
    AppsInstaladosLinux();

    // None unless the file is a ".desktop" entry of Type Application that is not Hidden.
    std::optional<AppInstalado> ler(const std::filesystem::path& arquivo) const override;

    // The desktop-file ID of an entry: its path below the nearest "applications" folder with "/"
    // turned into "-", without ".desktop"; outside such a folder, its file name without it.
    static std::string idDoArquivo(const std::filesystem::path& arquivo);

private:
    std::string idioma_;
};

}  // namespace plataforma
