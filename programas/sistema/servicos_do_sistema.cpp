// SPDX-License-Identifier: GPL-3.0-or-later
// The real adapters of this machine, composed once for the controller.
#include "programas/sistema/sistema.hpp"

#include <QDBusConnection>
#include <filesystem>

#include "app/settings/ajustes.hpp"
#include "app/welcome/boas_vindas_do_app.hpp"
#include "plataforma/defaults_padrao.hpp"
#include "plataforma/hora_curta_qt.hpp"
#include "plataforma/linux/aplicativos/apps_em_execucao_linux.hpp"
#include "plataforma/linux/aplicativos/apps_instalados_linux.hpp"
#include "plataforma/linux/avisos/centro_de_avisos_freedesktop.hpp"
#include "plataforma/linux/dispositivos/despertar_logind.hpp"
#include "plataforma/linux/dispositivos/fontes_de_energia_linux.hpp"
#include "plataforma/linux/dispositivos/telas_linux.hpp"
#include "plataforma/linux/energia/energia_linux.hpp"
#include "plataforma/linux/item_de_status/item_de_status_linux.hpp"
#include "plataforma/linux/pacote/arquivos_linux.hpp"
#include "plataforma/linux/pacote/este_aplicativo_qt.hpp"
#include "plataforma/linux/pacote/lancador_xdg.hpp"
#include "plataforma/linux/pacote/tarefas_linux.hpp"
#include "plataforma/linux/sessao/servico_de_login_xdg.hpp"
#include "plataforma/linux/suporte/ajustes_do_sistema_linux.hpp"
#include "plataforma/linux/suporte/alertas_qt.hpp"
#include "plataforma/linux/suporte/painel_de_abrir_qt.hpp"
#include "plataforma/linux/suporte/urls_xdg.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/relogio.hpp"
#include "sorvkit/mover_para_aplicativos.hpp"

namespace programas {

using lumora::Servicos;

Servicos servicosDoSistema(std::function<std::unique_ptr<QMenu>()> menu) {
    const plataforma::Pacote& pacote = plataforma::Pacote::principal();
    const QDBusConnection sessao = QDBusConnection::sessionBus();
    const QDBusConnection sistema = QDBusConnection::systemBus();

    Servicos s;
    s.relogio = std::make_shared<plataforma::RelogioDoSistema>();
    plataforma::EnergiaLinux::Opcoes energia;
    // Flatpak's mark inside its sandboxes: there the portal is the only way to the desktop.
    energia.naCaixaDeAreia = std::filesystem::exists("/.flatpak-info");
    if (const auto id = pacote.identificador()) energia.idDoApp = QString::fromStdString(*id);
    s.energia = std::make_shared<plataforma::EnergiaLinux>(sessao, sistema, energia);
    s.fontesDeEnergia = std::make_shared<plataforma::FontesDeEnergiaLinux>();
    s.telas = std::make_shared<plataforma::TelasLinux>();
    // Apps the desktop starts in their own units are seen as they start, through the user's manager.
    s.espaco = std::make_shared<plataforma::AppsEmExecucaoLinux>(plataforma::OpcoesDoEspaco{.gerente = sessao});
    s.despertar = std::make_shared<plataforma::DespertarLogind>(sistema);
    const auto icones = pacote.recurso("icons");
    const QString temaDeIcones = icones ? QString::fromStdString(icones->string()) : QString();
    s.criarItem = [sessao, temaDeIcones, menu] {
        auto item = std::make_unique<plataforma::ItemDeStatusLinux>(sessao, temaDeIcones);
        item->definirFonteDoMenu(menu);
        return item;
    };
    s.mostrarBoasVindas = [] { lumora::BoasVindasDoApp::mostrar(); };
    s.oferecerMover = [] {
        const auto contexto = sorvkit::MoverParaAplicativos::contextoSePreciso();
        if (!contexto) return;
        plataforma::AlertasQt alertas;
        plataforma::ArquivosLinux arquivos;
        plataforma::TarefasLinux tarefas;
        plataforma::EsteAplicativoQt aplicativo;
        plataforma::LancadorXdg lancador(plataforma::LancadorXdg::pastaDoUsuario());
        sorvkit::MoverParaAplicativos::Portas portas{alertas, arquivos, tarefas, aplicativo, lancador};
        sorvkit::MoverParaAplicativos::oferecer(*contexto, portas);
    };
    s.alertas = std::make_shared<plataforma::AlertasQt>();
    s.painel = std::make_shared<plataforma::PainelDeAbrirQt>();
    s.appsInstalados = std::make_shared<plataforma::AppsInstaladosLinux>();
    s.tarefas = std::make_shared<plataforma::TarefasLinux>();
    s.caminhoDoPacote = pacote.caminho();
    s.executavel = pacote.executavel();

    s.identificador = pacote.identificador();
    // The main bundle lives for the whole process: its table needs no owner.
    s.textos = std::shared_ptr<const lumora::Localizacao>(std::shared_ptr<const void>(), &pacote.textos());
    s.hora = std::make_shared<plataforma::HoraCurtaQt>(plataforma::HoraCurtaQt::atual());

    // Notices and the login item show the application's own icon, as the launcher does; the
    // eyes are for the status area only.
    const auto icone =
        pacote.recurso(s.identificador.value_or("com.sorvane.nembra"), "svg", "icons/hicolor/scalable/apps");
    const QString caminhoDoIcone = icone ? QString::fromStdString(icone->string()) : QString();
    const QString entrada = QString::fromStdString(s.identificador.value_or(""));
    s.criarCentroDeAvisos = [sessao, caminhoDoIcone, entrada] {
        return std::make_shared<plataforma::CentroDeAvisosFreedesktop>(sessao, QStringLiteral("Nembra"),
                                                                       caminhoDoIcone, entrada);
    };

    // The settings window: opening at login as an XDG autostart entry (through the package's
    // command when a distribution's package installed this copy), the desktop's notifications
    // page, and "Ajustes…" in the menu.
    s.servicoDeLogin = std::make_shared<plataforma::ServicoDeLoginXdg>(
        plataforma::pastaDeConfiguracao() / "autostart",
        plataforma::ServicoDeLoginXdg::Aplicativo{s.identificador, "Nembra", pacote.programaDeInicio(),
                                                  icone ? icone->string() : std::string()},
        std::make_shared<plataforma::UrlsXdg>(*s.tarefas));
    s.ajustesDoSistema = std::make_shared<plataforma::AjustesDoSistemaLinux>(
        s.tarefas, qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString());
    s.mostrarAjustes = [](lumora::AppDelegate& a) { lumora::Ajustes::mostrar(a); };
    return s;
}

}  // namespace programas
