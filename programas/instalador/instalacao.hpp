// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/aplicativos_abertos.hpp"
#include "sorvkit/um_so_aberto.hpp"

// Installing a built bundle for the current user, and removing it: the bundle in the user's
// applications folder, listed in the desktop's launcher. Nothing that is not ours is replaced
// or removed; an earlier install of the same bundle is replaced.
namespace lumora::Instalacao {

struct Lugares {
    std::filesystem::path aplicativos;    // ~/Applications
    std::filesystem::path dados;          // XDG_DATA_HOME
    std::filesystem::path configuracao;   // XDG_CONFIG_HOME

    // The current user's.
    static Lugares doUsuario();
};

// What the installer needs from a bundle's Info.plist.
struct PacoteLido {
    std::filesystem::path caminho;
    std::filesystem::path executavel;
    std::string identificador;
    std::string nome;
};

// None, with the reason, when the folder is no bundle with an identifier and an executable.
std::optional<PacoteLido> lerPacote(const std::filesystem::path& pacote, std::string& erro);

// Copies the bundle into the applications folder (replacing an earlier install of the same
// identifier, refusing anything else there) and lists it in the launcher. On success `onde` is
// the installed bundle.
bool instalar(const std::filesystem::path& origem, const Lugares& lugares, std::filesystem::path& onde,
              std::string& erro);

// Quits the running copies of `identificador`, takes its entries out of the launcher and its
// login item out of autostart when they point to the installed bundle, and removes the installed
// `nomeDoPacote` (for instance "Nembra.app") when it is that bundle. The user's preferences stay.
// `avisos` gets what was left alone and why.
bool desinstalar(const std::string& identificador, const std::string& nomeDoPacote, const Lugares& lugares,
                 plataforma::AplicativosAbertos& abertos, const sorvkit::UmSoAberto::Espera& espera,
                 std::vector<std::string>& avisos, std::string& erro);

// The launcher's files for a copy a distribution's package installs: the desktop entry and the
// session bus's activation file, naming the bundle where the package puts it (`instalado`) and
// started through the package's `comando`, with the icon theme's icon named after the
// identifier. The built bundle at `pacote` gives the identifier and the name. Written as
// `saida`/applications/<identifier>.desktop and `saida`/dbus-1/services/<identifier>.service.
bool escreverEntradasDoSistema(const std::filesystem::path& pacote, const std::filesystem::path& instalado,
                               const std::filesystem::path& comando, const std::filesystem::path& saida,
                               std::string& erro);

}  // namespace lumora::Instalacao
