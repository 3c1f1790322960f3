// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controller/app_delegate.hpp"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <utility>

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

namespace lumora {

namespace {

bool naThreadPrincipal() { return QThread::currentThread() == QCoreApplication::instance()->thread(); }

// Whether the notice's text names the app that caused it.
bool falaDeApp(const Aviso& aviso) {
    if (const auto* a = std::get_if<Aviso::Ligou>(&aviso.caso())) return a->gatilho == Gatilho::app;
    if (const auto* a = std::get_if<Aviso::Desligou>(&aviso.caso())) return a->gatilho == Gatilho::app;
    return false;
}

}  // namespace

// Fixes the road's instant while it lives, unless the road of an outer call already fixed one.
class InstanteDaVez {
public:
    explicit InstanteDaVez(AppDelegate& app) : app_(app), meu_(!app.instanteDaVez_) {
        if (meu_) app_.instanteDaVez_ = app_.servicos_.relogio->agora();
    }
    ~InstanteDaVez() {
        if (meu_) app_.instanteDaVez_.reset();
    }
    InstanteDaVez(const InstanteDaVez&) = delete;
    InstanteDaVez& operator=(const InstanteDaVez&) = delete;

private:
    AppDelegate& app_;
    bool meu_;
};

AppDelegate::AppDelegate(Defaults& defaults_, Servicos servicos)
    : servicos_(std::move(servicos)),
      prefs(Preferencias::load(defaults_)),
      mostrarAvisos([](const std::vector<Aviso>& lista) {
          for (const Aviso& a : lista) diario().padrao("aviso: %{public}s", a.texto());
      }),
      trava(servicos_.energia),
      defaults(defaults_) {
    QPointer<AppDelegate> eu(this);
    trava.aoMudar([eu] {
        if (eu) eu->respostaDaTrava();
    });
    sensores = std::make_unique<Sensores>(
        [eu] {
            if (eu) eu->lerGatilhos(true);
        },
        servicos_.fontesDeEnergia, servicos_.telas, servicos_.espaco);
}

AppDelegate::~AppDelegate() = default;

double AppDelegate::agora() const {
    if (instanteDaVez_) return *instanteDaVez_;
    return servicos_.relogio->agora();
}

void AppDelegate::applicationDidFinishLaunching() {
    const bool temIdentificador = servicos_.identificador.has_value();
    if (temIdentificador) Atualizacoes::ligar();
    sorvkit::PosicaoNaBarra::preparar("Lumora.olho", "olhoPosicionado", defaults);
    if (servicos_.oferecerMover) servicos_.oferecerMover();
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
            const std::vector<Aviso> permitidos = eu->prefs.avisosPermitidos(lista);
            // Most events bring no notice, and only notices of the app trigger name an app:
            // the running apps are not looked at for the others.
            const bool nomeiaApp = std::any_of(permitidos.begin(), permitidos.end(), falaDeApp);
            presenter->mostrar(permitidos, eu->prefs.modo,
                               nomeiaApp ? eu->nomeDoAppNoAviso() : std::nullopt);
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
    const InstanteDaVez vez(*this);
    if (!mostrado_) mostrado_ = estado;  // what the screen shows until the lock has answered
    // At each tick, and on waking, a session until a time of day finds that time on the clock of
    // the zone the machine is in now.
    if (std::holds_alternative<Evento::Relogio>(evento.caso())) {
        if (const auto movido = fimNaParedeMovido()) estado = Juiz::aplicar(Evento::moverFim(*movido), estado, agora()).estado;
    }
    Transicao t = Juiz::aplicar(evento, estado, agora());
    // While the apps' watch sleeps, the state holds the apps of the session's start: what ends
    // the session dismisses the ones running now, as the watch would have seen them.
    if (appsImportam() && !sensores->vigiandoApps() && estado.sessao != Sessao::nenhuma() &&
        t.estado.sessao == Sessao::nenhuma()) {
        estado = comGatilhosDeAgora(estado);
        t = Juiz::aplicar(evento, estado, agora());
    }
    estado = t.estado;
    aplicarTrava();
    avisar(std::move(t.avisos));
    // A session of the user's began or ended: the watch goes to sleep or wakes up.
    if (sensores->vigiandoApps() != (appsImportam() && !sessaoDoUsuario())) lerGatilhos(true);
}

bool AppDelegate::appsImportam() const { return prefs.gatilhos.contem(Gatilho::app) && !prefs.apps.empty(); }

bool AppDelegate::sessaoDoUsuario() const {
    const Decisao d = Juiz::decidir(estado, agora());
    return d.motivo && !d.motivo->qualGatilho();
}

ConjuntoDeGatilhos AppDelegate::gatilhosDeAgora() const {
    // With the app trigger off its fact is dropped anyway: the running apps are not read.
    ConjuntoDeGatilhos s =
        prefs.gatilhos.intersecao(sensores->situacoes(appsImportam() ? prefs.apps : std::vector<AppEscolhido>{}));
    if (!comandos_.empty()) s.inserir(Gatilho::comando);
    return s;
}

Estado AppDelegate::comGatilhosDeAgora(const Estado& e) const {
    // Taken in while the session still held (a tick at its end would end it first), which
    // announces nothing, as a look of the watch just before the end would not have.
    double instante = agora();
    if (const auto* ate = e.sessao.comoAte(); ate != nullptr && ate->fim <= instante)
        instante = std::nextafter(ate->fim, -HUGE_VAL);
    return Juiz::aplicar(Evento::gatilhos(gatilhosDeAgora(), false), e, instante).estado;
}

void AppDelegate::aplicarTrava() {
    const InstanteDaVez vez(*this);
    const Decisao d = Juiz::decidir(estado, agora());
    if (!mostrado_) mostrado_ = estado;
    // While the system has not answered yet, nothing on screen changes: the item, the menu and
    // the control interface would show a session without the lock that makes it true, or a
    // failure the retry may mend. The answer comes through respostaDaTrava, which draws.
    const std::optional<bool> resultado = trava.aplicar(d.acordado ? std::optional<Modo>(modoDaTrava()) : std::nullopt);
    if (resultado) {
        falhou = !*resultado;
        mostrado_.reset();
        desenhar();
    }
    agendarRelogio();
}

void AppDelegate::respostaDaTrava() {
    const std::optional<bool> resultado = trava.resultado();
    if (!resultado) return;  // a new request is on its way: its own answer will come
    falhou = !*resultado;
    mostrado_.reset();
    desenhar();
    avisar({});
}

void AppDelegate::avisar(std::vector<Aviso> lista) {
    avisosPendentes_.insert(avisosPendentes_.end(), lista.begin(), lista.end());
    if (mostrado_) return;  // the notices follow the answer, as the eye does
    std::vector<Aviso> prontos = std::exchange(avisosPendentes_, {});
    // A trigger that could not keep the machine awake did not turn anything on.
    if (falhou)
        std::erase_if(prontos, [](const Aviso& a) { return std::holds_alternative<Aviso::Ligou>(a.caso()); });
    mostrarAvisos(prontos);
}

void AppDelegate::agendarRelogio() {
    const InstanteDaVez vez(*this);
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

bool AppDelegate::lerGatilhos(bool avisar, ConjuntoDeGatilhos renovados) {
    // The battery guard first: what it stops must not be announced as started just before.
    const std::optional<int> carga = prefs.bateriaMinima ? sensores->cargaNaBateria() : std::nullopt;
    const bool baixa = carga && *carga <= *prefs.bateriaMinima;
    bool mudou = baixa != estado.bateriaBaixa;
    if (mudou) receber(Evento::bateria(baixa, carga.value_or(0), avisar));

    // Running apps matter only to the app trigger: without it nothing needs the periodic scan.
    // Nor while a session of the user's holds: until it ends, no app changes what holds or what
    // shows, and the periodic scan would be the only thing waking the program between the
    // session's ticks. Meanwhile each reading looks at the running apps afresh.
    sensores->vigiarApps(appsImportam() && !sessaoDoUsuario());
    ConjuntoDeGatilhos s = gatilhosDeAgora();
    renovados = renovados.intersecao(s).intersecao(estado.dispensados);
    if (s != estado.valendo || !renovados.vazio()) {
        receber(Evento::gatilhos(s, avisar, renovados));
        return true;
    }
    if (!mudou) desenhar();  // the running app the status sentence names may be another one now
    return mudou;
}

void AppDelegate::segurarComando(ComandoQueSegura comando) {
    std::erase_if(comandos_, [&](const ComandoQueSegura& c) { return c.dono == comando.dono; });
    comandos_.push_back(std::move(comando));
    // Beside commands already running, the new one may want the screen on.
    if (!lerGatilhos(true, {Gatilho::comando})) aplicarTrava();
}

void AppDelegate::soltarComando(const std::string& dono) {
    const auto antes = comandos_.size();
    std::erase_if(comandos_, [&](const ComandoQueSegura& c) { return c.dono == dono; });
    if (comandos_.size() != antes && !lerGatilhos(true)) aplicarTrava();
}

Modo AppDelegate::modoDaTrava() const {
    const auto ativos = Juiz::ativos(estado);
    if (std::find(ativos.begin(), ativos.end(), Gatilho::comando) == ativos.end()) return prefs.modo;
    // The preferences' mode stands for every reason but the commands; each command brings its own.
    const Decisao d = Juiz::decidir(estado, agora());
    const bool outraRazao = d.motivo && d.motivo->qualGatilho() != Gatilho(Gatilho::comando);
    if (outraRazao && prefs.modo == Modo::telaAcesa) return Modo::telaAcesa;
    for (const ComandoQueSegura& c : comandos_) {
        if (c.modo.value_or(prefs.modo) == Modo::telaAcesa) return Modo::telaAcesa;
    }
    return Modo::macLigado;
}

std::optional<std::string> AppDelegate::ligarAteAHora(HoraDoDia::Hora hora) {
    const InstanteDaVez vez(*this);
    const QTimeZone fuso = servicos_.fuso();
    const long long fimMs = HoraDoDia::proxima(hora, agora(), fuso);
    const double fim = static_cast<double>(fimMs) / 1000;
    receber(Evento::ligar(fim - agora()));
    // Below the battery level the judge starts nothing: then there is no end to keep.
    if (estado.bateriaBaixa) return std::nullopt;
    fimNaParede_ = FimNaParede{QDateTime::fromMSecsSinceEpoch(fimMs, fuso).date(), hora, fim};
    return std::nullopt;
}

std::optional<double> AppDelegate::fimNaParedeMovido() {
    if (!fimNaParede_) return std::nullopt;
    const auto* ate = estado.sessao.comoAte();
    if (ate == nullptr || ate->fim != fimNaParede_->fim) {
        fimNaParede_.reset();  // that session is over, or another one replaced it
        return std::nullopt;
    }
    const QDateTime naParede(fimNaParede_->dia, QTime(fimNaParede_->hora.hora, fimNaParede_->hora.minuto),
                             servicos_.fuso());
    if (!naParede.isValid()) return std::nullopt;  // skipped in the new zone: keep the instant
    const double novo = static_cast<double>(naParede.toMSecsSinceEpoch()) / 1000;
    if (novo == fimNaParede_->fim) return std::nullopt;
    fimNaParede_->fim = novo;
    return novo;
}

void AppDelegate::definirBateriaMinima(std::optional<int> nivel) {
    prefs.bateriaMinima = nivel;
    prefs.save(defaults);
    lerGatilhos(true);
}

}  // namespace lumora
