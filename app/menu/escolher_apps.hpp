#pragma once

#include <QIcon>
#include <optional>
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

// The ordinary running applications not among `tirando`, sorted by name (the locale's
// case-insensitive collation; equal names keep the system's order).
std::vector<AppNaLista> abertos(const plataforma::Espaco& espaco, const std::vector<AppEscolhido>& tirando);

// Asks for an application in the open panel; none when the user cancels or the file chosen is
// no application with an identifier.
std::optional<AppEscolhido> procurar(plataforma::PainelDeAbrir& painel, const plataforma::AppsInstalados& instalados,
                                     const Localizacao& textos);

// The icon of a running application: a file path or an icon-theme name; null for none.
QIcon iconeDe(const std::string& icone);

}  // namespace EscolherApps

}  // namespace lumora
