// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/app_escolhido.hpp"

namespace plataforma {
class AppsInstalados;
class Espaco;
class PainelDeAbrir;
}  // namespace plataforma

namespace lumora {

class Localizacao;

// The two ways of choosing an app for the app trigger. Reads the system, never the preferences.
namespace EscolherApps {

struct AppNaLista {
    AppEscolhido app;
    QIcon icone;  // null when the system gives none
};

// This application, never offered: choosing it would keep the machine awake whenever it runs.
// Known by its identifier (its desktop-file ID once a launcher entry exists) and by its own
// process, whatever entry that process is taken for.
struct EsteApp {
    std::optional<std::string> identificador;
    std::int64_t pid = 0;  // 0: not known
};

// The ordinary running applications not among `tirando`, this one left out, sorted by name (the
// locale's case-insensitive collation; equal names keep the system's order).
std::vector<AppNaLista> abertos(const plataforma::Espaco& espaco, const std::vector<AppEscolhido>& tirando,
                                const EsteApp& este = {});

// Asks for an application in the open panel; none when the user cancels, or the file chosen is
// no application with an identifier, or is this application.
std::optional<AppEscolhido> procurar(plataforma::PainelDeAbrir& painel, const plataforma::AppsInstalados& instalados,
                                     const Localizacao& textos, const EsteApp& este = {});

// The icon of a running application: a file path or an icon-theme name; null for none.
QIcon iconeDe(const std::string& icone);

}  // namespace EscolherApps

}  // namespace lumora
