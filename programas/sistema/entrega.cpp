// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/atualizacoes.hpp"
#include "plataforma/defaults_padrao.hpp"
#include "plataforma/linux/atualizacoes/atualizador_atalaia.hpp"
#include "plataforma/linux/atualizacoes/busca_por_ajudante.hpp"
#include "plataforma/linux/pacote/este_aplicativo_qt.hpp"
#include "plataforma/linux/pacote/tarefas_linux.hpp"
#include "plataforma/linux/suporte/alertas_qt.hpp"
#include "plataforma/linux/suporte/diario_journald.hpp"
#include "plataforma/linux/suporte/urls_xdg.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/relogio.hpp"
#include "programas/sistema/sistema.hpp"
#include "sorvkit/informacoes.hpp"
#include "sorvkit/sistema.hpp"

namespace programas {

namespace {

// Connects the application to its Linux adapters: the journal for the log, the system functions
// SorvKit calls, and the updater. The updater is handed over as a function, so registering it
// builds nothing; when called, that function reads the bundle's Info.plist and languages into a
// configuration, gathers the adapters the updater works through, and passes on the caller's
// delegate and windows by reference.
std::shared_ptr<plataforma::Atualizador> atualizadorDoPacote(lumora::Atualizacoes::Delegado& delegado,
                                                             lumora::Atualizacoes::Janelas& janelas) {
    const plataforma::Pacote& pacote = plataforma::Pacote::principal();
    const auto& info = pacote.informacoes();
    const auto& preferidas = pacote.localizacoesPreferidas();

    plataforma::AtualizadorAtalaia::Configuracao cfg;
    cfg.nomeDoApp = sorvkit::Informacoes::doApp().nome;
    cfg.versao = lumora::textoEm(info, "CFBundleShortVersionString");
    cfg.build = lumora::textoEm(info, "CFBundleVersion");
    cfg.feed = lumora::textoEm(info, "NembraFeedURL");
    // Only the first preferred language counts: "pt-BR" and "pt" give true, while "en" first, or
    // an empty list, gives false.
    cfg.portugues = !preferidas.empty() && preferidas.front().starts_with("pt");

    // urls is built on this object, so the page-opening callback below captures both pointers and
    // keeps tarefas alive as long as urls.
    auto tarefas = std::make_shared<plataforma::TarefasLinux>();
    auto urls = std::make_shared<plataforma::UrlsXdg>(*tarefas);
    plataforma::AtualizadorAtalaia::Portas portas{
        std::make_shared<plataforma::BuscaPorAjudante>(pacote.executavel().parent_path() /
                                                       plataforma::BuscaPorAjudante::nomeDoPrograma),
        std::make_shared<plataforma::AlertasQt>(),
        std::make_shared<plataforma::RelogioDoSistema>(),
        plataforma::defaultsPadrao(),
        std::make_shared<plataforma::EsteAplicativoQt>(),
        [tarefas, urls](const std::string& pagina) { return urls->abrir(pagina); },
    };
    return std::make_shared<plataforma::AtualizadorAtalaia>(std::move(cfg), std::move(portas), true, delegado, janelas);
}

}  // namespace

// The entry point calls this before it looks at the command line, so a verb that ends early and a
// full run find the same adapters in place.
void entregarOSistema() {
    plataforma::trocarSaidaDoDiario(std::make_shared<plataforma::SaidaJournald>());
    sorvkit::usarSistema(&sistemaDoSorvKit);
    lumora::Atualizacoes::usar(std::make_shared<plataforma::EsteAplicativoQt>(), &atualizadorDoPacote);
}

}  // namespace programas
