// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/pacote/pacote_no_disco.hpp"

#include <system_error>

#include "plataforma/linux/preferencias/plist_valor.hpp"

namespace plataforma::PacoteNoDisco {

namespace fs = std::filesystem;

// Recognises the bundle around an executable by the shape of its path, then reads the bundle's
// identifier from its property list. The path is only cut up as text, so links in it are not
// resolved, and the disk is asked only once the shape fits.
std::optional<fs::path> doExecutavel(const fs::path& executavel) {
    const fs::path macos = executavel.parent_path();
    const fs::path conteudo = macos.parent_path();
    const fs::path pacote = conteudo.parent_path();
    // For `/opt/X.app/Contents/MacOS/x` the three parents are `MacOS`, `Contents` and
    // `/opt/X.app`, and the last is returned.
    if (macos.filename() != "MacOS" || conteudo.filename() != "Contents" || pacote.extension() != ".app" ||
        pacote.stem().empty()) {
        return std::nullopt;
    }
    std::error_code erro;
    // With an error code passed in, a missing or unreachable file gives false instead of an
    // exception.
    if (!fs::is_regular_file(conteudo / "Info.plist", erro)) return std::nullopt;
    return pacote;
}

std::optional<std::string> lerIdentificador(const fs::path& pacote) {
    const plist::Leitura leitura = plist::lerArquivo(pacote / "Contents" / "Info.plist");
    if (leitura.estado != plist::Estado::lido) return std::nullopt;
    const auto it = leitura.valores.find("CFBundleIdentifier");
    if (it == leitura.valores.end()) return std::nullopt;
    const auto* texto = it->second.como<std::string>();
    if (texto == nullptr || texto->empty()) return std::nullopt;
    return *texto;
}

}  // namespace plataforma::PacoteNoDisco
