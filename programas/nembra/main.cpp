// SPDX-License-Identifier: GPL-3.0-or-later
// The entry: one application without windows, one controller, the real adapters.
#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>

#include "app/controller/app_delegate.hpp"
#include "app/icone_do_app.hpp"
#include "app/linha_de_comando/controle_do_app.hpp"
#include "plataforma/defaults_padrao.hpp"
#include "plataforma/icone_das_janelas.hpp"
#include "plataforma/linux/item_de_status/identidade_das_janelas.hpp"
#include "plataforma/linux/item_de_status/plataforma_grafica.hpp"
#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"
#include "plataforma/linux/sessao/controle_dbus.hpp"
#include "plataforma/linux/sessao/sinais_de_termino.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/traducoes_do_qt.hpp"
#include "programas/sistema/sistema.hpp"
#include "sorvkit/escritor_de_quedas.hpp"

int main(int argc, char** argv) {
    programas::entregarOSistema();
    // A verb (on, off, status…) talks to the running copy and ends; this process never becomes one.
    if (auto codigo = programas::executarSeHouverArgumentos(argc, argv)) return *codigo;
    // Before anything starts a child, which must not inherit it.
    const bool peloBarramento = plataforma::AplicativoFreedesktop::consumirInicioPeloBarramento();
    // First of all, so a crash anywhere later leaves a report for the next start to offer.
    sorvkit::EscritorDeQuedas::instalarDoPacote();

    // On Wayland through XWayland, so the menu opens where the panel asks.
    plataforma::escolherPlataformaGrafica();
    // Windows named like the desktop entry, so compositors and task bars show its icon.
    plataforma::IdentidadeDasJanelas identidade(
        argc, argv, plataforma::Pacote::principal().identificador().value_or("com.sorvane.nembra"));
    QApplication app(identidade.argc(), identidade.argv());
    QApplication::setApplicationName(QStringLiteral("Nembra"));
    identidade.aplicar();
    QApplication::setQuitOnLastWindowClosed(false);
    plataforma::IconeDasJanelas::definir(&lumora::IconeDoApp::icone);
    // Qt's own texts (the open panel, the alerts' buttons) in the interface's language, read
    // when the first of them is built.
    const auto& idiomas = plataforma::Pacote::principal().localizacoesPreferidas();
    const plataforma::TraducoesDoQtAdiadas traducoesDoQt(idiomas.empty() ? std::string() : idiomas.front());

    Q_ASSERT(QThread::currentThread() == app.thread());

    // Launching the desktop entry again, or starting this bundle again, reopens this copy. On the
    // bus before the one-copy rule asks for the name, so the first call already finds it.
    std::unique_ptr<plataforma::AplicativoFreedesktop> reabertura;
    if (auto id = plataforma::Pacote::principal().identificador()) {
        reabertura = std::make_unique<plataforma::AplicativoFreedesktop>(QDBusConnection::sessionBus(),
                                                                         QString::fromStdString(*id), peloBarramento);
    }
    // One copy per login session: a second start of this bundle hands over to the running copy
    // and ends here, before anything else starts; a copy of another bundle is closed.
    if (programas::ocuparASessao() == sorvkit::UmSoAberto::Desfecho::sair) return 0;

    // The exported menu comes from the controller, as the one the item opens, as plain items:
    // hosts read it as soon as the item registers.
    QPointer<lumora::AppDelegate> controlador;
    auto menuDoControlador = [&controlador]() -> std::unique_ptr<QMenu> {
        return controlador ? controlador->montarMenuPlano() : nullptr;
    };
    lumora::AppDelegate delegate(plataforma::defaultsPadrao(), programas::servicosDoSistema(menuDoControlador));
    controlador = &delegate;
    // The name is ours already: a command-line verb may be waiting for it to call at once, so the
    // control interface is there before the first event is served. Owned by the application's
    // object, whose name and path it shares.
    if (reabertura) {
        auto* controle = new plataforma::ControleDBus(*reabertura, lumora::ControleDoApp::pedidos(delegate),
                                                      lumora::ControleDoApp::situacao(delegate));
        lumora::ControleDoApp::seguir(delegate, *controle, *controle);
    }

    // SIGTERM, SIGINT and SIGHUP end the run the normal way, so the lock is released.
    plataforma::SinaisDeTermino sinais([](int) { QCoreApplication::quit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });

    // Reopenings are served once start-up is over, so none arrives while the move offer is up.
    QMetaObject::invokeMethod(
        &delegate,
        [&delegate, &reabertura] {
            delegate.applicationDidFinishLaunching();
            if (reabertura) reabertura->aoReabrir([&delegate] { delegate.applicationShouldHandleReopen(); });
        },
        Qt::QueuedConnection);
    return app.exec();
}
