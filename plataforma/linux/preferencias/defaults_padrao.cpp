// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/defaults_padrao.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "plataforma/diario.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "plataforma/pacote.hpp"

namespace plataforma {

namespace {

// Finds the folder for preferences and opens the program's one defaults store in it. The home
// folder comes from an absolute HOME, then from the user database, then falls back to the root
// folder, and is needed only when XDG_CONFIG_HOME gives no absolute path. The domain name comes
// from the main Pacote, and failed reads and writes go to the log.
std::filesystem::path pastaPessoal() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') return home;
    std::vector<char> area(16384);
    passwd registro{};
    passwd* achado = nullptr;
    // getpwuid_r returns 0 also when the user has no entry, so `achado` has to be tested too.
    if (getpwuid_r(getuid(), &registro, area.data(), area.size(), &achado) == 0 && achado != nullptr &&
        achado->pw_dir != nullptr) {
        return achado->pw_dir;
    }
    return "/";
}

}  // namespace

std::filesystem::path pastaDeConfiguracao() {
    // A relative value is invalid by the XDG rules and is ignored.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') return xdg;
    return pastaPessoal() / ".config";
}

lumora::Defaults& defaultsPadrao() {
    // Built on the first call, even with several threads calling at once; later changes to the
    // environment do not move the store.
    static DefaultsEmPlist defaults = [] {
        const Pacote& pacote = Pacote::principal();
        DefaultsEmPlist::Opcoes opcoes;
        // The system logs a failed preferences write on its own elsewhere; here we have to.
        opcoes.aoFalhar = [subsistema = pacote.dominioDosDefaults()](const std::string& descricao) {
            Diario(subsistema, "defaults").erro("defaults: %{public}s", descricao);
        };
        opcoes.aoNaoLer = [subsistema = pacote.dominioDosDefaults()](const std::string& descricao) {
            Diario(subsistema, "defaults").erro("defaults: %{public}s", descricao);
        };
        // The object is built straight into the static, since the mutex inside it can be neither
        // copied nor moved.
        return DefaultsEmPlist(pastaDeConfiguracao(), pacote.dominioDosDefaults(), std::move(opcoes));
    }();
    return defaults;
}

}  // namespace plataforma
