// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDBusConnection>

#include "plataforma/linux/pacote/tarefas_linux.hpp"
#include "plataforma/linux/suporte/alertas_qt.hpp"
#include "plataforma/linux/suporte/area_de_transferencia_qt.hpp"
#include "plataforma/linux/suporte/gerenciador_de_arquivos_freedesktop.hpp"
#include "plataforma/linux/suporte/informacoes_do_sistema_linux.hpp"
#include "plataforma/linux/suporte/leitor_de_pastas_linux.hpp"
#include "plataforma/linux/suporte/servico_de_email_xdg.hpp"
#include "plataforma/linux/suporte/urls_xdg.hpp"
#include "programas/sistema/sistema.hpp"

namespace programas {

// Gathers what SorvKit needs from the desktop into one record: machine information, links, mail,
// the file manager, alerts, the clipboard and folders. The task runner is made on the first call
// and reused by later ones, while the adapters in the record are new each time.
sorvkit::Sistema sistemaDoSorvKit() {
    // SorvKit's services stay for the whole run, and so do the tasks they start programs with.
    static auto* tarefas = new plataforma::TarefasLinux();
    // Needed twice below: shared as `.urls` and handed to the file manager's adapter, so both work
    // through one link opener.
    auto urls = std::make_shared<plataforma::UrlsXdg>(*tarefas);
    return sorvkit::Sistema{
        .informacoes = std::make_shared<plataforma::InformacoesDoSistemaLinux>(),
        .urls = urls,
        .email = std::make_shared<plataforma::ServicoDeEmailXdg>(*tarefas),
        .gerenciador = std::make_shared<plataforma::GerenciadorDeArquivosFreedesktop>(QDBusConnection::sessionBus(), *urls),
        .alertas = std::make_shared<plataforma::AlertasQt>(),
        .transferencia = std::make_shared<plataforma::AreaDeTransferenciaQt>(),
        .pastas = std::make_shared<plataforma::LeitorDePastasLinux>(),
    };
}

}  // namespace programas
