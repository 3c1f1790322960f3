#include "app/controller/app_delegate.hpp"

#include <QCoreApplication>
#include <QThread>
#include <cmath>

#include "app/controller/intervalo_do_relogio.hpp"
#include "app/diario.hpp"
#include "app/status/avisos.hpp"
#include "app/updates/atualizacoes.hpp"
#include "core/juiz.hpp"
#include "plataforma/despertar.hpp"
#include "plataforma/relogio.hpp"
#include "sorvkit/mover_para_aplicativos.hpp"
#include "sorvkit/posicao_na_barra.hpp"
#include "sorvkit/suporte.hpp"
#include "sorvkit/um_so_aberto.hpp"

namespace lumora {

namespace {

bool naThreadPrincipal() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

}  // namespace

AppDelegate::AppDelegate(Defaults& defaults_, Servicos servicos)
    : servicos_(std::move(servicos)),
      prefs(Preferencias::load(defaults_)),
      mostrarAvisos([](const std::vector<Aviso>& lista) {
          for (const Aviso& a : lista) diario().padrao("aviso: %{public}s", a.texto());
      }),
      trava(servicos_.energia),
      defaults(defaults_) {
    QPointer<AppDelegate> eu(this);
    sensores = std::make_unique<Sensores>(
        [eu] {
            if (eu) eu->lerGatilhos(true);
        },
        servicos_.fontesDeEnergia, servicos_.telas, servicos_.espaco);
}

AppDelegate::~AppDelegate() = default;

double AppDelegate::agora() const { return servicos_.relogio->agora(); }

void AppDelegate::applicationDidFinishLaunching() {
    const bool temIdentificador = servicos_.identificador.has_value();
    if (temIdentificador) Atualizacoes::ligar();
    sorvkit::PosicaoNaBarra::preparar("Lumora.olho", "olhoPosicionado", defaults);
    sorvkit::UmSoAberto::fecharCopiasAntigas();
    sorvkit::MoverParaAplicativos::oferecerSePreciso();
    sorvkit::Suporte::verificarQuedaAnterior(defaults);

    QPointer<AppDelegate> eu(this);
    item = servicos_.criarItem();
    if (item) {
        item->aoClicar([eu](std::optional<plataforma::CliqueNoItem> clique) {
            if (eu) eu->clicou(clique);
        });
    }

    if (temIdentificador && servicos_.criarCentroDeAvisos) {
        avisos = std::make_shared<Avisos>(
            [eu](Gatilho g) {
                if (eu) eu->receber(Evento::dispensar(g));
            },
            servicos_.criarCentroDeAvisos(), *servicos_.textos);
        mostrarAvisos = [presenter = avisos, eu](const std::vector<Aviso>& lista) {
            if (!eu) return;
            presenter->mostrar(eu->prefs.avisosPermitidos(lista), eu->prefs.modo, eu->nomeDoAppNoAviso());
        };
    }

    if (servicos_.despertar) {
        servicos_.despertar->aoAcordar([eu] {
            Q_ASSERT(naThreadPrincipal());
            if (eu) eu->receber(Evento::relogio());
        });
    }

    desenhar();
    if (temIdentificador && !defaults.booleano("boasVindasVista")) {
        defaults.gravarBooleano("boasVindasVista", true);
        if (servicos_.mostrarBoasVindas) servicos_.mostrarBoasVindas();
    }
    lerGatilhos(true);
}

bool AppDelegate::applicationShouldHandleReopen() {
    if (servicos_.mostrarBoasVindas) servicos_.mostrarBoasVindas();
    return false;
}

void AppDelegate::applicationWillTerminate() { trava.aplicar(std::nullopt); }

void AppDelegate::receber(const Evento& evento) {
    Transicao t = Juiz::aplicar(evento, estado, agora());
    estado = t.estado;
    aplicarTrava();
    mostrarAvisos(t.avisos);
}

void AppDelegate::aplicarTrava() {
    const Decisao d = Juiz::decidir(estado, agora());
    falhou = !trava.aplicar(d.acordado ? std::optional<Modo>(prefs.modo) : std::nullopt);
    desenhar();
    agendarRelogio();
}

void AppDelegate::agendarRelogio() {
    if (relogio) {
        relogio->stop();
        relogio->deleteLater();
        relogio = nullptr;
    }
    const double instante = agora();
    const Decisao d = Juiz::decidir(estado, instante);
    if (!d.fim) return;

    const double segundos = intervaloDoRelogio(*d.fim - instante);
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(static_cast<int>(std::ceil(segundos * 1000)));
    QPointer<AppDelegate> eu(this);
    connect(timer, &QTimer::timeout, this, [eu] {
        Q_ASSERT(naThreadPrincipal());
        if (eu) eu->receber(Evento::relogio());
    });
    timer->start();
    relogio = timer;
}

void AppDelegate::lerGatilhos(bool avisar) {
    // Running apps matter only to the app trigger: without it nothing needs the periodic scan.
    sensores->vigiarApps(prefs.gatilhos.contem(Gatilho::app) && !prefs.apps.empty());
    const ConjuntoDeGatilhos s = prefs.gatilhos.intersecao(sensores->situacoes(prefs.apps));
    if (s != estado.valendo)
        receber(Evento::gatilhos(s, avisar));
    else
        desenhar();  // the running app the status sentence names may be another one now
}

}  // namespace lumora
