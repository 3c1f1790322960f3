// The entry: one application without windows, one controller, the real adapters.
#include <QApplication>
#include <QDBusConnection>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>

#include "app/controller/app_delegate.hpp"
#include "app/settings/ajustes.hpp"
#include "app/status/avisos.hpp"
#include "app/status/icones_da_barra.hpp"
#include "app/welcome/boas_vindas_do_app.hpp"
#include "plataforma/defaults_padrao.hpp"
#include "plataforma/hora_curta_qt.hpp"
#include "plataforma/linux/ajustes_do_sistema_linux.hpp"
#include "plataforma/linux/alertas_qt.hpp"
#include "plataforma/linux/aplicativo_freedesktop.hpp"
#include "plataforma/linux/apps_instalados_linux.hpp"
#include "plataforma/linux/centro_de_avisos_freedesktop.hpp"
#include "plataforma/linux/despertar_logind.hpp"
#include "plataforma/linux/energia_linux.hpp"
#include "plataforma/linux/espaco_linux.hpp"
#include "plataforma/linux/fontes_de_energia_linux.hpp"
#include "plataforma/linux/item_de_status_linux.hpp"
#include "plataforma/linux/plataforma_grafica.hpp"
#include "plataforma/linux/painel_de_abrir_qt.hpp"
#include "plataforma/linux/servico_de_login_xdg.hpp"
#include "plataforma/linux/sinais_de_termino.hpp"
#include "plataforma/linux/tarefas_linux.hpp"
#include "plataforma/linux/telas_linux.hpp"
#include "plataforma/linux/urls_xdg.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/relogio.hpp"
#include "sorvkit/escritor_de_quedas.hpp"

namespace {

// `menu` builds the status menu for hosts that draw it themselves.
lumora::Servicos servicosReais(std::function<std::unique_ptr<QMenu>()> menu) {
    const plataforma::Pacote& pacote = plataforma::Pacote::principal();
    const QDBusConnection sessao = QDBusConnection::sessionBus();
    const QDBusConnection sistema = QDBusConnection::systemBus();

    lumora::Servicos s;
    s.relogio = std::make_shared<plataforma::RelogioDoSistema>();
    s.energia = std::make_shared<plataforma::EnergiaLinux>(sessao, sistema);
    s.fontesDeEnergia = std::make_shared<plataforma::FontesDeEnergiaLinux>();
    s.telas = std::make_shared<plataforma::TelasLinux>();
    s.espaco = std::make_shared<plataforma::EspacoLinux>();
    s.despertar = std::make_shared<plataforma::DespertarLogind>(sistema);
    const auto icones = pacote.recurso("icons");
    const QString temaDeIcones = icones ? QString::fromStdString(icones->string()) : QString();
    s.criarItem = [sessao, temaDeIcones, menu] {
        auto item = std::make_unique<plataforma::ItemDeStatusLinux>(sessao, temaDeIcones);
        item->definirFonteDoMenu(menu);
        return item;
    };
    s.mostrarBoasVindas = [] { lumora::BoasVindasDoApp::mostrar(); };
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

    const auto icone = pacote.recurso("nembra-acordado-symbolic", "svg", "icons/hicolor/scalable/status");
    const QString caminhoDoIcone = icone ? QString::fromStdString(icone->string()) : QString();
    const QString entrada = QString::fromStdString(s.identificador.value_or(""));
    s.criarCentroDeAvisos = [sessao, caminhoDoIcone, entrada] {
        return std::make_shared<plataforma::CentroDeAvisosFreedesktop>(sessao, QStringLiteral("Nembra"),
                                                                       caminhoDoIcone, entrada);
    };

    // The settings window: opening at login as an XDG autostart entry, the desktop's
    // notifications page, and "Ajustes…" in the menu.
    s.servicoDeLogin = std::make_shared<plataforma::ServicoDeLoginXdg>(
        plataforma::pastaDeConfiguracao() / "autostart",
        plataforma::ServicoDeLoginXdg::Aplicativo{s.identificador, "Nembra", pacote.executavel(),
                                                  icone ? icone->string() : std::string()},
        std::make_shared<plataforma::UrlsXdg>(*s.tarefas));
    s.ajustesDoSistema = std::make_shared<plataforma::AjustesDoSistemaLinux>(
        s.tarefas, qEnvironmentVariable("XDG_CURRENT_DESKTOP").toStdString());
    s.mostrarAjustes = [](lumora::AppDelegate& a) { lumora::Ajustes::mostrar(a); };
    return s;
}

// The open eye in the welcome window's ink on a light tile, for the windows and the panel header.
QIcon iconeDoApp() {
    const auto olho = lumora::IconesDaBarra::imagem(lumora::IconesDaBarra::nembraLigado(), 1, std::nullopt);
    QIcon icone;
    for (int px : {32, 64, 128}) {
        QImage quadro(px, px, QImage::Format_ARGB32_Premultiplied);
        quadro.fill(Qt::transparent);
        QPainter p(&quadro);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xF4, 0xF1, 0xEA));
        p.drawRoundedRect(QRectF(0, 0, px, px), px * 0.22, px * 0.22);
        const int lado = px * 3 / 4;
        p.drawImage(QPoint((px - lado) / 2, (px - lado) / 2), olho.pintar(lado, QColor(0x1B, 0x21, 0x40)));
        p.end();
        icone.addPixmap(QPixmap::fromImage(quadro));
    }
    return icone;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything starts a child, which must not inherit it.
    const bool peloBarramento = plataforma::AplicativoFreedesktop::consumirInicioPeloBarramento();
    // First of all, so a crash anywhere later leaves a report for the next start to offer.
    sorvkit::EscritorDeQuedas::instalarDoPacote();

    // On Wayland through XWayland, so the menu opens where the panel asks.
    plataforma::escolherPlataformaGrafica();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Nembra"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(iconeDoApp());

    Q_ASSERT(QThread::currentThread() == app.thread());
    // The exported menu is built like the one the item opens: from the controller, at each opening.
    QPointer<lumora::AppDelegate> controlador;
    auto menuDoControlador = [&controlador]() -> std::unique_ptr<QMenu> {
        return controlador ? controlador->montarMenu() : nullptr;
    };
    lumora::AppDelegate delegate(plataforma::defaultsPadrao(), servicosReais(menuDoControlador));
    controlador = &delegate;

    // SIGTERM, SIGINT and SIGHUP end the run the normal way, so the lock is released.
    plataforma::SinaisDeTermino sinais([](int) { QCoreApplication::quit(); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     [&delegate] { delegate.applicationWillTerminate(); });

    // Launching the desktop entry again reopens this copy; exported only after start-up, so no
    // reopen arrives while older copies are being closed or the move offer is up.
    std::unique_ptr<plataforma::AplicativoFreedesktop> reabertura;
    QMetaObject::invokeMethod(
        &delegate,
        [&delegate, &reabertura, peloBarramento] {
            delegate.applicationDidFinishLaunching();
            if (auto id = plataforma::Pacote::principal().identificador()) {
                reabertura = std::make_unique<plataforma::AplicativoFreedesktop>(
                    QDBusConnection::sessionBus(), QString::fromStdString(*id),
                    [&delegate] { delegate.applicationShouldHandleReopen(); }, peloBarramento);
            }
        },
        Qt::QueuedConnection);
    return app.exec();
}
