// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QMetaObject>
#include <cmath>
#include <functional>
#include <optional>

#include "app/controller/app_delegate.hpp"
#include "app/controller/intervalo_do_relogio.hpp"
#include "app/linha_de_comando/controle_do_app.hpp"
#include "app/linha_de_comando/duracao.hpp"
#include "app/status/avisos.hpp"
#include "core/defaults.hpp"
#include "core/juiz.hpp"
#include "plataforma/despertar.hpp"
#include "tests/support/centro_de_avisos_na_memoria.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/energia_gravada.hpp"
#include "tests/support/item_de_teste.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/relogio_de_teste.hpp"
#include "tests/support/sensores_na_memoria.hpp"
#include "tests/support/textos_de_teste.hpp"

using namespace lumora;

namespace {

// Drives the application's controller through doubles of its ports and checks what comes out:
// calls for the lock, the status item's icon and texts, notices, and the situation told to the
// control interface. An input, such as a click, a sensor report, a wake-up, a tick or an outside
// request, changes the state; the judge decides from it, the lock follows, and the views and
// notices follow the lock's answer. Time is a clock the tests move, and ticks are fired by hand.
// Preferences must be stored before iniciar(); afterwards tests change app->prefs and call the
// method that applies it.
constexpr const char* tela = "criar PreventUserIdleDisplaySleep 255 Nembra";
// What the energy double writes down when the lock is taken: `tela` for Modo::telaAcesa and this
// one for Modo::macLigado. A later "liberar n" names the n-th lock asked for, counting refused
// ones too.
constexpr const char* mac = "criar PreventUserIdleSystemSleep 255 Nembra";

// Keeps the one callback the controller registers, so that acordar() plays the machine waking up.
// It needs that registration first: calling an empty std::function throws.
class DespertarDeTeste : public plataforma::Despertar {
public:
    void aoAcordar(std::function<void()> callback) override { callback_ = std::move(callback); }
    void acordar() const { callback_(); }

private:
    std::function<void()> callback_;
};

// One controller on doubles of every port, with a clock the test moves.
class Controlador : public ::testing::Test {
protected:
    // Builds the controller without starting it. The identifier stands for running from a bundle:
    // without it there is no notification presenter and no welcome window, and notices go to the
    // log.
    void criar(bool comIdentificador = false) {
        Servicos s;
        s.relogio = relogio;
        s.energia = energia;
        s.fontesDeEnergia = fontes;
        s.telas = telas;
        s.espaco = espaco;
        s.despertar = despertar;
        s.criarItem = [this] {
            auto novo = std::make_unique<ItemDeTeste>();
            // The controller owns the item; the test keeps a bare pointer to the latest one, good
            // only while that controller lives.
            item = novo.get();
            return novo;
        };
        s.criarCentroDeAvisos = [this] { return centro; };
        s.mostrarBoasVindas = [this] { ++boasVindas; };
        if (comIdentificador) s.identificador = "com.sorvane.nembra";
        // Asked at each use instead of copied once, so a test can change the zone under a running
        // session.
        s.fuso = [this] { return fuso; };
        s.textos = textos;
        s.hora = std::make_shared<HoraDeTeste>();
        // An earlier controller is destroyed only after the new one is built. Tests that replace
        // the doubles between cases and need the old one gone first call app.reset() themselves.
        app = std::make_unique<AppDelegate>(defaults, std::move(s));
    }
    void iniciar(bool comIdentificador = false) {
        criar(comIdentificador);
        app->applicationDidFinishLaunching();
    }
    // Stores preferences for the next start, so call it before iniciar(). A running controller is
    // changed through app->prefs instead.
    void preferir(ConjuntoDeGatilhos gatilhos, bool avisar = true, std::vector<AppEscolhido> apps = {}) {
        Preferencias p;
        p.gatilhos = gatilhos;
        p.avisar = avisar;
        p.apps = std::move(apps);
        p.save(defaults);
    }
    // The pending tick, fired now.
    void tique() {
        ASSERT_TRUE(app->relogio);
        // Fires the timer's signal by hand, so no real time passes. The controller judges by the
        // test clock, which has to be moved before the call.
        QMetaObject::invokeMethod(app->relogio.data(), "timeout");
    }
    // When the running session ends, as the judge gives it. The optional is dereferenced
    // unchecked, so this needs a session with an end.
    double fim() const { return *Juiz::decidir(app->estado, relogio->agora()).fim; }

    DiarioCapturado diario;
    DefaultsNaMemoria defaults;
    std::shared_ptr<RelogioDeTeste> relogio = std::make_shared<RelogioDeTeste>();
    std::shared_ptr<EnergiaGravada> energia = std::make_shared<EnergiaGravada>();
    std::shared_ptr<FontesDeEnergiaNaMemoria> fontes = std::make_shared<FontesDeEnergiaNaMemoria>();
    std::shared_ptr<TelasNaMemoria> telas = std::make_shared<TelasNaMemoria>();
    std::shared_ptr<EspacoNaMemoria> espaco = std::make_shared<EspacoNaMemoria>();
    std::shared_ptr<DespertarDeTeste> despertar = std::make_shared<DespertarDeTeste>();
    std::shared_ptr<CentroDeAvisosNaMemoria> centro = std::make_shared<CentroDeAvisosNaMemoria>();
    std::shared_ptr<TextosDeTeste> textos = std::make_shared<TextosDeTeste>();
    // Fixed to UTC, so that the times of day do not depend on the machine that runs the tests.
    QTimeZone fuso = QTimeZone::utc();
    ItemDeTeste* item = nullptr;
    int boasVindas = 0;
    std::unique_ptr<AppDelegate> app;
};

}  // namespace

// The trigger already holds at the first reading, so start-up alone takes the lock, opens the eye
// and sends the notice.
TEST_F(Controlador, StartingOnTheAdapterHoldsAndAnnouncesIt) {
    fontes->info = portatil(true);
    preferir({Gatilho::tomada});
    iniciar(true);

    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-acordado-symbolic");
    // Requests wait in the double until this call; before it, nothing counts as added.
    centro->entregar();
    const auto pedidos = centro->adicionados();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].conteudo.titulo, "Nembra: ligado");
    EXPECT_EQ(pedidos[0].conteudo.categoria, "ligou");
    // The notice carries the trigger's name, which comes back with the user's reply and tells the
    // controller what to dismiss.
    EXPECT_EQ(pedidos[0].conteudo.infoDoUsuario.at("gatilho"), "tomada");
    EXPECT_EQ(defaults.objeto("olhoPosicionado"), Valor(true));
}

TEST_F(Controlador, WithoutABundleNoticesGoToTheLog) {
    fontes->info = portatil(true);
    preferir({Gatilho::tomada});
    iniciar(false);
    EXPECT_EQ(app->avisos, nullptr);
    // The order counts: the lock is taken first, and the notice follows.
    EXPECT_EQ(diario.mensagens(), (std::vector<std::string>{"trava: telaAcesa", "aviso: ligou(tomada)"}));
}

// Three triggers are switched on and none holds. The reading then equals the empty state the
// controller began with, so there is nothing to tell the judge.
TEST_F(Controlador, StartingWithNothingHoldingSendsNoEvent) {
    fontes->info = portatil(false);
    preferir({Gatilho::tomada, Gatilho::monitor, Gatilho::app});
    iniciar(true);
    EXPECT_TRUE(energia->chamadas.empty());
    EXPECT_EQ(app->estado, Estado{});
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-normal-symbolic");
    // The first redraw, and the one after the first reading of the triggers.
    EXPECT_EQ(item->desenhos, 2);
    EXPECT_EQ(centro->entregar(), 1u);  // only the presenter's permission check
    EXPECT_TRUE(centro->adicionados().empty());
}

// Above a minute, the wait runs to the next whole minute: 125 gives 5 and 899.5 gives 59.5. On a
// whole minute, as with 120, that remainder is 0 and the floor of 0.05 applies, as it does once
// the end has passed. From 60 down it is one second, or what is left if that is less: 0.5 gives
// 0.5.
TEST(IntervaloDoRelogio, NextWholeMinuteOrEverySecond) {
    struct Caso {
        double restante, intervalo;
    };
    for (const Caso c : {Caso{125, 5}, Caso{40, 1}, Caso{0.02, 0.05}, Caso{60, 1}, Caso{61, 1}, Caso{120, 0.05},
                         Caso{900, 0.05}, Caso{899.5, 59.5}, Caso{-3, 0.05}, Caso{0.5, 0.5}}) {
        EXPECT_DOUBLE_EQ(intervaloDoRelogio(c.restante), c.intervalo) << c.restante;
    }
}

TEST_F(Controlador, TheTimerFollowsTheRemainingTime) {
    iniciar();
    app->receber(Evento::ligar(900));
    const double ate = fim();
    for (auto [restante, ms] : {std::pair{125.0, 5000}, {40.0, 1000}, {0.02, 50}}) {
        // Placing the clock relative to the end gives an exact remaining time; agendarRelogio then
        // replaces the pending tick with one for that time.
        relogio->definir(ate - restante);
        app->agendarRelogio();
        ASSERT_TRUE(app->relogio);
        EXPECT_EQ(app->relogio->interval(), ms) << restante;
        // One shot per tick: the wait differs from tick to tick, so each one has to plan the next.
        EXPECT_TRUE(app->relogio->isSingleShot());
        EXPECT_EQ(app->relogio->timerType(), Qt::PreciseTimer);
    }
}

TEST_F(Controlador, TheSessionEndsAtTheTickEvenWithNoticesOff) {
    // `avisar` is about triggers. The end of a timed session is announced all the same, which the
    // single notice below shows.
    preferir({}, false);
    iniciar(true);
    app->receber(Evento::ligar(900));
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
    // Plans a tick with half a second left and then moves the clock to the end, as if the timer
    // had waited that long.
    relogio->definir(fim() - 0.5);
    app->agendarRelogio();
    relogio->definir(fim());
    tique();

    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1"}));
    // With the session over there is nothing to count down, so no timer may stay behind.
    EXPECT_FALSE(app->relogio);
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-normal-symbolic");
    centro->entregar();
    const auto pedidos = centro->adicionados();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].conteudo.corpo, "O tempo de 15 min acabou.");
    EXPECT_FALSE(pedidos[0].conteudo.categoria.has_value());
}

TEST_F(Controlador, OneEventSeesOneInstant) {
    iniciar(true);
    app->receber(Evento::ligar(900));
    // A tick just before the end, on a clock that moves on a millisecond at every reading: the
    // judge, the lock and the timer must all judge the tick's own instant.
    relogio->definir(fim() - 0.0015);
    // With 1.5 ms left and 1 ms gone at each reading, code that read the clock again for each step
    // would soon be past the end: the judge could see a live session and the timer a finished one.
    relogio->passoPorLeitura = 0.001;
    tique();
    relogio->passoPorLeitura = 0;

    EXPECT_NE(app->estado.sessao.comoAte(), nullptr);
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
    ASSERT_TRUE(app->relogio) << "the lock is held and no tick will ever end the session";
    // 1.5 ms is below the shortest wait, so the next tick comes after the floor of 50 ms.
    EXPECT_EQ(app->relogio->interval(), 50);
}

// No tick is fired here: 4000 seconds pass over a session of 1800, and the wake-up alone must make
// the controller judge again. The notice names the length chosen, 30 minutes, not the time slept.
TEST_F(Controlador, WakingAfterTheEndEndsTheSession) {
    iniciar(true);
    app->receber(Evento::ligar(1800));
    relogio->avancar(4000);  // asleep through the end
    despertar->acordar();
    EXPECT_EQ(app->estado.sessao, Sessao::nenhuma());
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1"}));
    centro->entregar();
    ASSERT_EQ(centro->adicionados().size(), 1u);
    EXPECT_EQ(centro->adicionados()[0].conteudo.corpo, "O tempo de 30 min acabou.");
}

TEST_F(Controlador, ASensorReportThatChangesNothingSendsNoEvent) {
    fontes->info = portatil(false);
    preferir({Gatilho::monitor});
    iniciar();
    fontes->info = portatil(true);  // holds, but the user did not enable it
    // Changing `info` is silent; mudar() is the report that makes the controller read it.
    fontes->mudar();
    EXPECT_EQ(app->estado, Estado{});
    EXPECT_TRUE(energia->chamadas.empty());

    // Two displays are on and one of them is built in, which leaves one external.
    telas->online = {1, 2};
    telas->embutidas = {1};
    telas->mudar();  // an external display on a laptop: the enabled trigger holds
    EXPECT_EQ(app->estado.valendo, ConjuntoDeGatilhos{Gatilho::monitor});
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
}

TEST_F(Controlador, ChangingTheModeTakesTheLockAgainWithoutAnEvent) {
    iniciar();
    app->receber(Evento::ligar(std::nullopt));
    const Estado antes = app->estado;
    // The mode belongs to the preferences, not to the state, so changing it sends no event and
    // aplicarTrava has to be called for the lock to follow.
    app->prefs.modo = Modo::macLigado;
    app->aplicarTrava();
    EXPECT_EQ(app->estado, antes);
    // The new lock is taken before the old one is released. The other way round, there would be a
    // moment with none and the machine could fall asleep.
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, mac, "liberar 1"}));
}

TEST_F(Controlador, QuittingReleasesTheLock) {
    iniciar();
    app->receber(Evento::ligar(std::nullopt));
    app->applicationWillTerminate();
    // The controller still exists at this point, so the release comes from the termination call
    // and not from its destructor.
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1"}));
}

TEST_F(Controlador, ClicksToggleOpenTheMenuOrRetry) {
    using Botao = plataforma::CliqueNoItem::Botao;
    iniciar();
    // A right click, and a left click with the second field set, open the menu and leave the
    // session alone.
    item->clicar(plataforma::CliqueNoItem{Botao::direito, false});
    item->clicar(plataforma::CliqueNoItem{Botao::esquerdo, true});
    EXPECT_EQ(item->menusAbertos, 2);
    EXPECT_EQ(app->estado, Estado{});

    item->clicar();  // a plain click
    EXPECT_EQ(app->estado.sessao, Sessao::semPrazo());
    item->clicar(plataforma::CliqueNoItem{});
    EXPECT_EQ(app->estado.sessao, Sessao::nenhuma());

    // A refusal: the next plain click only tries the lock again.
    energia->respostas = {5};
    // The double refuses this one request and accepts the following ones.
    item->clicar();
    EXPECT_TRUE(app->falhou);
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-normal-symbolic");
    // After a refusal the state still says awake; only the lock is not there. A toggle would now
    // end a session that never took effect, so the next plain click repeats the request and leaves
    // the state as it is.
    const Estado recusado = app->estado;
    const auto tentativas = energia->chamadas.size();
    item->clicar();
    EXPECT_EQ(app->estado, recusado);
    // Counted from the number before, so it shows exactly one new request, whatever the earlier
    // clicks made.
    EXPECT_EQ(energia->chamadas.size(), tentativas + 1);
    EXPECT_FALSE(app->falhou);
}

TEST_F(Controlador, TheEyeWaitsForTheSystemsAnswerAndFollowsItsLaterWord) {
    // Answers are held back until responder() gives one, as with a system that takes its time.
    energia->adiar = true;
    iniciar();
    item->clicar();
    // Asked, not answered: the closed eye, and nothing has failed.
    EXPECT_EQ(app->estado.sessao, Sessao::semPrazo());
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-normal-symbolic");
    EXPECT_FALSE(app->falhou);

    const int antes = item->desenhos;
    const int mudancasAntes = item->mudancasDoMenu;
    // Zero is acceptance; responder() also tells whether a request was waiting for it.
    ASSERT_TRUE(energia->responder(0));
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-acordado-symbolic");
    EXPECT_EQ(item->desenhos, antes + 1);
    // Hosts that keep the exported menu learn of the answer with the eye.
    EXPECT_EQ(item->mudancasDoMenu, mudancasAntes + 1);

    // The system lets go later: a refusal then, and a plain click tries the lock again.
    energia->soltar(1, 5);
    // The loss came from the system, without a click or an event, and the views still have to
    // follow it: icon, text and menu.
    EXPECT_TRUE(app->falhou);
    EXPECT_EQ(item->mudancasDoMenu, mudancasAntes + 2);
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-normal-symbolic");
    EXPECT_EQ(item->textoDoEstado, "Não consegui manter o Mac acordado");
    item->clicar();
    EXPECT_EQ(app->estado.sessao, Sessao::semPrazo());
    // Two requests and no release between them: the system had already let go of the first, so
    // there was nothing left to give back.
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, tela}));
    // Until the system answers the retry, the failure it last gave is what shows.
    EXPECT_TRUE(app->falhou);
    EXPECT_EQ(item->textoDoEstado, "Não consegui manter o Mac acordado");
    // The retry is refused too, so the next click is again a retry and makes the third request.
    energia->responder(5);
    EXPECT_TRUE(app->falhou);
    item->clicar();
    ASSERT_TRUE(energia->responder(0));
    EXPECT_FALSE(app->falhou);
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-acordado-symbolic");
    item->clicar();
    // Request 1 was dropped by the system and 2 was refused, so the one held, and now released, is
    // 3.
    EXPECT_EQ(energia->chamadas.back(), "liberar 3");

    // A click while an answer is pending turns the session off and withdraws the request.
    item->clicar();
    ASSERT_EQ(energia->esperando(), 1u);
    item->clicar();
    EXPECT_EQ(app->estado.sessao, Sessao::nenhuma());
    // An unanswered request has to be withdrawn. Left waiting, a late acceptance would keep the
    // machine awake with no session to end it.
    EXPECT_EQ(energia->esperando(), 0u);
    EXPECT_EQ(energia->chamadas.back(), "liberar 4");
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-normal-symbolic");
}

TEST_F(Controlador, TitleShowsTheTimeLeftOnlyWhileATimedSessionHolds) {
    fontes->info = portatil(false);
    preferir({Gatilho::tomada});
    iniciar();
    app->receber(Evento::ligar(1800));
    EXPECT_EQ(item->titulo, " 30min");
    // 1800 less 61 seconds leaves 1739, a little under 29 minutes, and the title rounds up.
    relogio->avancar(61);
    app->desenhar();
    EXPECT_EQ(item->titulo, " 29min");

    app->prefs.mostrarTempo = false;
    app->desenhar();
    EXPECT_EQ(item->titulo, "");
    app->prefs.mostrarTempo = true;

    app->receber(Evento::ligar(std::nullopt));
    EXPECT_EQ(item->titulo, "");

    // Ends the session without a time limit first, so that what holds next is the trigger alone.
    app->receber(Evento::clique());
    fontes->info = portatil(true);
    fontes->mudar();  // awake by the trigger: no end, no title
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-acordado-symbolic");
    EXPECT_EQ(item->titulo, "");

    app->receber(Evento::gatilhos({}, false));
    energia->respostas = {5};
    app->receber(Evento::ligar(900));  // refused: closed eye, no title
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-normal-symbolic");
    // The state has a timed session, yet the title stays empty: it goes by the lock really held,
    // and this one was refused.
    EXPECT_EQ(item->titulo, "");
}

TEST_F(Controlador, StatusSentencesAndPanelLine) {
    fontes->info = portatil(true);
    espaco->apps = {aberto("org.gnome.Notas", "Notas")};
    iniciar();
    EXPECT_EQ(app->textoDoEstado(), "Dormindo normalmente");

    app->receber(Evento::ligar(3600));
    EXPECT_EQ(app->textoDoEstado(), "Faltam 1 h 00 min");
    // The status sentence tells the time left, while the panel line tells the hour it ends.
    EXPECT_EQ(app->linhaDaPlaca(), QString::fromStdString("Acordado até " + HoraDeTeste().formatar(fim())));

    app->receber(Evento::ligar(std::nullopt));
    EXPECT_EQ(app->textoDoEstado(), "Acordado até você desligar");
    EXPECT_EQ(app->linhaDaPlaca(), "Acordado até você desligar");
    app->receber(Evento::clique());

    struct Caso {
        ConjuntoDeGatilhos gatilhos;
        std::vector<AppEscolhido> apps;
        const char* texto;
    };
    const Caso casos[] = {
        {{Gatilho::tomada}, {}, "Ligado pelo gatilho: carregador"},
        {{Gatilho::monitor}, {}, "Ligado pelo gatilho: monitor externo"},
        {{Gatilho::app}, {{"x", "X"}, {"org.gnome.Notas", "Minhas notas"}}, "Ligado pelo gatilho: Minhas notas"},
        {{Gatilho::app}, {{"x", "X"}}, "Ligado pelo gatilho: app aberto"},
    };
    // State and chosen apps are written straight into the controller, with Notas the one app
    // running. So the third case passes over "X" and uses the stored name "Minhas notas", while in
    // the fourth no chosen app runs and the general wording is used.
    for (const auto& c : casos) {
        app->estado = Estado{Sessao::nenhuma(), c.gatilhos, {}};
        app->prefs.apps = c.apps;
        EXPECT_EQ(app->textoDoEstado(), c.texto);
        EXPECT_EQ(app->linhaDaPlaca(), c.texto);
    }

    // A failure comes before any reason for being awake, first a trigger and then a timed session.
    app->falhou = true;
    EXPECT_EQ(app->textoDoEstado(), "Não consegui manter o Mac acordado");
    app->estado.sessao = Sessao::ate(relogio->agora() + 600, 600);
    EXPECT_EQ(app->linhaDaPlaca(), "Não consegui manter o Mac acordado");
}

TEST_F(Controlador, TheStatusSentenceFollowsTheRunningAppsWithoutAnEvent) {
    preferir({Gatilho::app}, false, {{"a", "A"}, {"b", "B"}});
    // The running apps call themselves "Á" and "Bê"; the sentences below use the names stored with
    // the choice instead.
    espaco->apps = {aberto("a", "Á"), aberto("b", "Bê")};
    iniciar();
    ASSERT_EQ(app->estado.valendo, ConjuntoDeGatilhos{Gatilho::app});
    EXPECT_EQ(item->textoDoEstado, "Ligado pelo gatilho: A");

    // The first quits, the second still runs: the trigger holds as before, the sentence moves on.
    const Estado antes = app->estado;
    espaco->apps = {aberto("b", "Bê")};
    espaco->mudar();
    // The trigger's set is unchanged, so no event is sent. The sentence must be redrawn anyway, or
    // it would go on naming an app that has quit.
    EXPECT_EQ(app->estado, antes);
    EXPECT_EQ(item->textoDoEstado, "Ligado pelo gatilho: B");
}

// With two apps chosen and none running there is no telling which one is meant, so there is no
// name. A running one is named, and a single choice is named even when it is not running.
TEST_F(Controlador, AppNameForNotices) {
    iniciar();
    app->prefs.apps = {{"a", "A"}, {"b", "B"}};
    EXPECT_EQ(app->nomeDoAppNoAviso(), std::nullopt);
    espaco->apps = {aberto("b", "Bê")};
    EXPECT_EQ(app->nomeDoAppNoAviso(), "B");  // the stored name, not the running one's
    espaco->apps.clear();
    app->prefs.apps = {{"a", "A"}};
    EXPECT_EQ(app->nomeDoAppNoAviso(), "A");
}

TEST_F(Controlador, DismissingFromANotificationReleasesTheLock) {
    fontes->info = portatil(true);
    preferir({Gatilho::tomada});
    iniciar(true);
    centro->entregar();
    ASSERT_EQ(centro->adicionados().size(), 1u);
    const auto pedido = centro->adicionados()[0];
    // The reply brings back the notice's identifier and user info with the action "desligar", as a
    // press on its button would.
    ASSERT_TRUE(centro->responder({pedido.identificador, pedido.conteudo.infoDoUsuario, "desligar"}));
    // The reply reaches the controller through the event loop, so the release has to be waited
    // for.
    ASSERT_TRUE(esperarAte([&] { return energia->chamadas.size() == 2; }));
    EXPECT_EQ(energia->chamadas.back(), "liberar 1");
    // Dismissed, not just released: the adapter is still plugged in, and the next reading would
    // otherwise take the lock again.
    EXPECT_EQ(app->estado.dispensados, ConjuntoDeGatilhos{Gatilho::tomada});
}

TEST_F(Controlador, TheWelcomeWindowShowsOnFirstRunAndOnReopen) {
    iniciar(true);
    EXPECT_EQ(boasVindas, 1);
    EXPECT_TRUE(defaults.booleano("boasVindasVista"));
    // A reopen shows the window whether or not it has been seen; the stored flag holds back only
    // the one at start-up.
    EXPECT_FALSE(app->applicationShouldHandleReopen());
    EXPECT_EQ(boasVindas, 2);

    // A new controller on the same stored preferences, where the flag is already set.
    iniciar(true);  // the next start
    EXPECT_EQ(boasVindas, 2);
}

TEST_F(Controlador, NoWelcomeWindowOutsideABundle) {
    iniciar(false);
    EXPECT_EQ(boasVindas, 0);
    // The flag is not written either, so a later start from a bundle still counts as the first.
    EXPECT_FALSE(defaults.existe("boasVindasVista"));
}

// Watching the apps needs both a chosen app and the trigger switched on. Taking either away must
// end the watch and, if it held, release the lock.
TEST_F(Controlador, RunningAppsAreWatchedOnlyForTheAppTrigger) {
    iniciar();
    EXPECT_EQ(espaco->observacoes(), 0u);
    app->prefs.apps = {{"org.gnome.Notas", "Notas"}};
    // The preferences were changed directly, so the triggers have to be read again for the watch
    // to follow.
    app->lerGatilhos(false);
    EXPECT_EQ(espaco->observacoes(), 0u);  // chosen, but the trigger is off
    app->prefs.gatilhos.inserir(Gatilho::app);
    app->lerGatilhos(false);
    EXPECT_EQ(espaco->observacoes(), 1u);

    espaco->apps = {aberto("org.gnome.Notas", "Notas")};
    espaco->mudar();
    EXPECT_EQ(app->estado.valendo, ConjuntoDeGatilhos{Gatilho::app});
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});

    // The last chosen app goes while it is running and holds the lock, so one call has to stop the
    // watch and let the lock go.
    app->prefs.tirarApp("org.gnome.Notas");
    app->lerGatilhos(false);
    EXPECT_EQ(espaco->observacoes(), 0u);
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1"}));
}

TEST_F(Controlador, TheRunningAppsAreReadOnlyWhenAnAppTriggerNeedsThem) {
    // Apps chosen but the trigger off, or nothing chosen: start-up, clicks, ticks and power
    // reports never look at the running apps.
    fontes->info = portatil(false);
    preferir({Gatilho::tomada}, true, {{"org.gnome.Notas", "Notas"}});
    espaco->apps = {aberto("org.gnome.Notas", "Notas")};
    iniciar(true);
    app->receber(Evento::ligar(900));
    tique();
    app->clicou(std::nullopt);
    fontes->info = portatil(true);
    fontes->mudar();
    app->clicou(std::nullopt);
    // Start, session, tick, clicks and a power report have gone by, each of which could have read
    // the list.
    EXPECT_EQ(espaco->leituras, 0);

    // With the trigger on, one report of the watch is one read for the whole reaction: the
    // trigger, the notice's app name and the status texts.
    app->prefs.gatilhos = {Gatilho::app};
    espaco->apps = {};
    // Starts the watch while nothing runs, so that the app below arrives as a change.
    app->lerGatilhos(false);
    // Starting the watch may itself read the list; from here on only the reaction to one report is
    // counted.
    espaco->leituras = 0;
    espaco->apps = {aberto("org.gnome.Notas", "Notas")};
    espaco->mudar();
    ASSERT_EQ(app->estado.valendo, ConjuntoDeGatilhos{Gatilho::app});
    centro->entregar();
    ASSERT_FALSE(centro->adicionados().empty());
    EXPECT_NE(centro->adicionados().back().conteudo.corpo.find("Notas"), std::string::npos);
    EXPECT_EQ(espaco->leituras, 1);
}

// A session of the user decides by itself, so the apps are not watched while it runs. Whatever
// ends it then has to read them afresh, and the four cases end it in four ways with the same
// result expected.
TEST_F(Controlador, TheAppsWatchSleepsThroughTheUsersSessionAndWhatEndsItSeesTheAppsOfNow) {
    struct Caso {
        const char* fim;
        std::optional<double> segundos;  // none: until the user turns it off
        std::function<void()> terminar;
    };
    const std::vector<Caso> casos{
        {"its last tick", 900,
         [&] {
             const double f = fim();
             relogio->definir(f);
             tique();
         }},
        {"a click", 900, [&] { app->clicou(std::nullopt); }},
        {"waking after its end", 900,
         [&] {
             // Ten minutes past the end, with no tick in between.
             relogio->definir(fim() + 600);
             despertar->acordar();
         }},
        {"a click on a session without an end", std::nullopt, [&] { app->clicou(std::nullopt); }},
    };
    for (const Caso& c : casos) {
        // The old controller goes before its doubles are replaced, and new doubles start the
        // counts from zero for each case.
        app.reset();
        energia = std::make_shared<EnergiaGravada>();
        espaco = std::make_shared<EspacoNaMemoria>();
        centro = std::make_shared<CentroDeAvisosNaMemoria>();
        preferir({Gatilho::app}, true, {{"org.gnome.Notas", "Notas"}});
        iniciar(true);
        ASSERT_EQ(espaco->observacoes(), 1u) << c.fim;
        app->receber(Evento::ligar(c.segundos));
        // The watch taken at start-up is given up as soon as the session begins.
        EXPECT_EQ(espaco->observacoes(), 0u) << c.fim;

        // The app starts while the session runs: no scan sees it, and the ticks read nothing.
        espaco->apps = {aberto("org.gnome.Notas", "Notas")};
        espaco->mudar();
        const int leituras = espaco->leituras;
        if (c.segundos) {
            // Five minutes before the end, so the tick leaves the session running and must not
            // read the apps.
            relogio->definir(fim() - 300);
            tique();
        }
        EXPECT_EQ(espaco->leituras, leituras) << c.fim;

        // Its end dismisses the app running now, as it would any trigger that held then.
        c.terminar();
        EXPECT_EQ(app->estado.sessao, Sessao::nenhuma()) << c.fim;
        // The app started unseen, so this holds only if the end reads the apps before it dismisses
        // what holds.
        EXPECT_EQ(app->estado.dispensados, ConjuntoDeGatilhos{Gatilho::app}) << c.fim;
        // A second request here would mean that the trigger took over at the moment the user's
        // session ended.
        EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1"})) << c.fim;
        // With the session over, the watch is back, ready for the app to quit and start again.
        EXPECT_EQ(espaco->observacoes(), 1u) << c.fim;
        centro->entregar();
        for (const auto& pedido : centro->adicionados())
            EXPECT_NE(pedido.conteudo.categoria, std::optional<std::string>("ligou")) << c.fim << ": " << pedido.conteudo.corpo;
    }
}

namespace {

// Writes down what the control interface was told.
class ControleGravado : public plataforma::Controle {
public:
    // Keeps each situation in the order published, so a test can look at the last one and count
    // how many there were.
    void publicar(const plataforma::SituacaoDeControle& s) override { publicadas.push_back(s); }
    std::vector<plataforma::SituacaoDeControle> publicadas;
};

}  // namespace

TEST_F(Controlador, RequestsFromOutsideAreTheEventsOfAClickOrAChip) {
    fontes->info = portatil(true);
    preferir({Gatilho::tomada}, false);
    iniciar();
    // A set of functions tied to this controller. Those that can refuse return the reason, and
    // std::nullopt means the request was taken.
    const auto pedidos = ControleDoApp::pedidos(*app);
    ASSERT_TRUE(app->estado.valendo.contem(Gatilho::tomada));

    // Out of range: refused with a reason, nothing happens.
    for (long long ruim : {-1LL, Duracao::maximo + 1}) {
        // Copied for each value, so a refusal that still touched the state would show.
        const auto estado = app->estado;
        EXPECT_TRUE(pedidos.ligar(ruim).has_value()) << ruim;
        EXPECT_EQ(app->estado, estado);
    }
    // The longest time itself is allowed; one second more was refused above.
    EXPECT_EQ(pedidos.ligar(Duracao::maximo), std::nullopt);
    EXPECT_EQ(app->estado.sessao, Sessao::ate(relogio->agora() + Duracao::maximo, Duracao::maximo));
    // Zero asks for a session without an end, not for one that ends at once.
    EXPECT_EQ(pedidos.ligar(0), std::nullopt);
    EXPECT_EQ(app->estado.sessao, Sessao::semPrazo());

    // Off while awake is a click then: the session ends and what holds is dismissed.
    pedidos.desligar();
    EXPECT_EQ(app->estado.sessao, Sessao::nenhuma());
    EXPECT_TRUE(app->estado.dispensados.contem(Gatilho::tomada));
    // Asleep, off does nothing (a click would start a session).
    const auto chamadas = energia->chamadas.size();
    pedidos.desligar();
    EXPECT_EQ(app->estado.sessao, Sessao::nenhuma());
    EXPECT_EQ(energia->chamadas.size(), chamadas);

    // Toggle is the plain click, the retry after a refusal included.
    pedidos.alternar();
    EXPECT_EQ(app->estado.sessao, Sessao::semPrazo());
    // Ends the session, so that the refused request below starts from being off.
    pedidos.alternar();
    energia->respostas = {5};
    pedidos.alternar();
    EXPECT_TRUE(app->falhou);
    const Estado recusado = app->estado;
    pedidos.alternar();
    EXPECT_EQ(app->estado, recusado);
    EXPECT_FALSE(app->falhou);

    // Once the controller is gone, requests do nothing.
    app.reset();
    // No reason is given either: the functions must notice by themselves that the controller is
    // gone.
    EXPECT_EQ(pedidos.ligar(60), std::nullopt);
    pedidos.alternar();
    pedidos.desligar();
}

TEST_F(Controlador, TheSituationFollowsEveryRedraw) {
    fontes->info = portatil(false);
    iniciar();
    ControleGravado controle;
    QObject vida;
    ControleDoApp::seguir(*app, controle, vida);
    // In order: awake, failed, the end in milliseconds, the reason, the mode and the sentence.
    // With no end the number is 0, and asleep the reason is empty.
    EXPECT_EQ(ControleDoApp::situacao(*app),
              (plataforma::SituacaoDeControle{false, false, 0, "", "telaAcesa", "Dormindo normalmente"}));

    app->receber(Evento::ligar(1800));
    // Following publishes nothing by itself; the first entry comes with this redraw.
    ASSERT_EQ(controle.publicadas.size(), 1u);
    EXPECT_EQ(controle.publicadas.back(),
              (plataforma::SituacaoDeControle{true, false, std::llround((relogio->agora() + 1800) * 1000), "manual",
                                              "telaAcesa", "Faltam 30 min"}));

    // A refused lock: not held, failed, though the decision still says awake.
    app->receber(Evento::clique());
    // Ends the timed session, so that the refusal below meets no lock already held.
    EXPECT_FALSE(controle.publicadas.back().acordado);
    energia->respostas = {5};
    app->receber(Evento::ligar(std::nullopt));
    EXPECT_EQ(controle.publicadas.back(),
              (plataforma::SituacaoDeControle{false, true, 0, "manual", "telaAcesa", "Não consegui manter o Mac acordado"}));

    // Held by a trigger.
    app->receber(Evento::clique());
    fontes->info = portatil(true);
    // Trigger and mode are set on the running controller, and one reading of the triggers then
    // applies both.
    Preferencias p = app->prefs;
    p.gatilhos = {Gatilho::tomada};
    app->prefs = p;
    app->prefs.modo = Modo::macLigado;
    app->lerGatilhos(false);
    EXPECT_EQ(controle.publicadas.back().motivo, "tomada");
    EXPECT_EQ(controle.publicadas.back().modo, "macLigado");
    EXPECT_TRUE(controle.publicadas.back().acordado);
}

// Plugged in while the system takes its time: until it answers, the item, the menu's line and
// the control interface show the state it last answered for, and no notice goes out; the
// notice follows the answer, and a trigger the system would not hold announces nothing.
TEST_F(Controlador, TheNoticeAndEveryViewFollowTheLocksAnswer) {
    struct Caso {
        std::int32_t resposta;
        const char* olho;
        std::vector<std::string> titulos;
    };
    for (const Caso& caso : {Caso{0, "nembra-acordado-symbolic", {"Nembra: ligado"}},
                             Caso{5, "nembra-normal-symbolic", {}}}) {
        SCOPED_TRACE(caso.resposta);
        // New doubles for each answer. With `adiar` set before the start, the request made on
        // plugging in stays open until the test replies.
        energia = std::make_shared<EnergiaGravada>();
        centro = std::make_shared<CentroDeAvisosNaMemoria>();
        fontes = std::make_shared<FontesDeEnergiaNaMemoria>();
        energia->adiar = true;
        fontes->info = portatil(false);
        preferir({Gatilho::tomada});
        iniciar(true);
        fontes->info = portatil(true);
        fontes->mudar();
        // The request is out and unanswered; what follows checks that nobody has been told yet.
        ASSERT_EQ(energia->esperando(), 1u);

        EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-normal-symbolic");
        EXPECT_EQ(item->textoDoEstado, "Dormindo normalmente");
        EXPECT_EQ(app->textoDoEstado(), "Dormindo normalmente");
        EXPECT_EQ(app->linhaDaPlaca(), "Dormindo normalmente");
        const auto antes = ControleDoApp::situacao(*app);
        EXPECT_FALSE(antes.acordado);
        // The state already has the trigger, but the situation tells what the system last answered
        // for, so no reason is given yet.
        EXPECT_TRUE(antes.motivo.empty());
        EXPECT_EQ(antes.texto, "Dormindo normalmente");
        centro->entregar();
        EXPECT_TRUE(centro->adicionados().empty()) << "a notice before the system's answer";

        // Accepted, the eye opens and the notice goes out; refused, the eye stays closed, no
        // notice follows and the situation says it failed.
        energia->responder(caso.resposta);
        EXPECT_EQ(item->imagem.nomeDoIcone, caso.olho);
        centro->entregar();
        std::vector<std::string> titulos;
        for (const auto& p : centro->adicionados()) titulos.push_back(p.conteudo.titulo);
        EXPECT_EQ(titulos, caso.titulos);
        EXPECT_EQ(ControleDoApp::situacao(*app).falhou, caso.resposta != 0);
    }
}

namespace {

// A machine running on its internal battery at the given percentage. The charge is passed as text,
// because a source's description maps names to strings.
plataforma::InformacaoDeEnergia naBateria(int carga) {
    plataforma::InformacaoDeEnergia info;
    info.fontes.push_back(plataforma::DescricaoDeFonte{{"Type", "InternalBattery"}, {"Current Capacity", std::to_string(carga)}});
    info.tipoQueFornece = "Battery Power";
    return info;
}

}  // namespace

TEST_F(Controlador, RunningCommandsHoldUntilTheLastLetsGoAndANewOneCountsAgainAfterAClick) {
    fontes->info = portatil(false);
    iniciar();
    const auto pedidos = ControleDoApp::pedidos(*app);

    // Who holds, the command's name and the mode; the holder is written like a unique name on the
    // bus. An empty mode follows the preferences.
    EXPECT_EQ(pedidos.segurar(":1.7", "make", ""), std::nullopt);
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
    EXPECT_EQ(app->textoDoEstado(), QStringLiteral("Acordado enquanto make roda"));
    EXPECT_EQ(ControleDoApp::situacao(*app).motivo, "comando");

    // A second one; the first that still runs names the sentence.
    EXPECT_EQ(pedidos.segurar(":1.9", "rsync", ""), std::nullopt);
    pedidos.soltar(":1.7");
    EXPECT_EQ(app->textoDoEstado(), QStringLiteral("Acordado enquanto rsync roda"));
    // Passing from one command to the other makes no new request: the reason to hold went on
    // without a break.
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});

    // A click dismisses the running one; only a new one holds again.
    app->clicou(std::nullopt);
    // `rsync` is still running and still registered, but the click has dismissed it, so it holds
    // nothing.
    EXPECT_FALSE(app->trava.modoAtual().has_value());
    EXPECT_EQ(app->textoDoEstado(), QStringLiteral("Dormindo normalmente"));
    EXPECT_EQ(pedidos.segurar(":1.12", "tar", ""), std::nullopt);
    EXPECT_TRUE(app->trava.modoAtual().has_value());

    // A manual session wins while it runs.
    pedidos.ligar(900);
    EXPECT_EQ(app->textoDoEstado(), QStringLiteral("Faltam 15 min"));
    // Ends the session and dismisses the commands running at that moment, `tar` among them.
    pedidos.desligar();

    // Letting go of a holder that is not there changes nothing; the last one releases.
    pedidos.soltar(":1.404");
    EXPECT_EQ(pedidos.segurar(":1.12", "tar", ""), std::nullopt);
    pedidos.soltar(":1.12");
    // `rsync` was dismissed long ago but stays on the list until it lets go, so both have to leave
    // before the command trigger stops holding.
    pedidos.soltar(":1.9");
    EXPECT_FALSE(app->trava.modoAtual().has_value());
    EXPECT_FALSE(app->estado.valendo.contem(Gatilho::comando));
}

// Each command brings its own mode or, with none, the preferred one, and a session brings the
// preferred one. If any of them wants the screen on, the lock is the screen's; the system's mode
// is used only when no one asks for more.
TEST_F(Controlador, TheLocksModeIsTheScreensWhenAnythingThatHoldsWantsIt) {
    struct Caso {
        const char* nome;
        Modo preferido;
        std::vector<std::string> modos;  // one running command each
        bool sessao;
        Modo esperado;
    };
    const Caso casos[] = {
        {"no option follows the preferences", Modo::macLigado, {""}, false, Modo::macLigado},
        {"--tela over the preferences", Modo::macLigado, {"telaAcesa"}, false, Modo::telaAcesa},
        {"--sistema over the preferences", Modo::telaAcesa, {"macLigado"}, false, Modo::macLigado},
        {"one --tela among --sistema", Modo::macLigado, {"macLigado", "telaAcesa"}, false, Modo::telaAcesa},
        {"a session in the screen mode beside a --sistema run", Modo::telaAcesa, {"macLigado"}, true, Modo::telaAcesa},
        {"a session in the system mode beside a --tela run", Modo::macLigado, {"telaAcesa"}, true, Modo::telaAcesa},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Preferencias p;
        p.modo = c.preferido;
        p.save(defaults);
        energia->chamadas.clear();
        iniciar();
        const auto pedidos = ControleDoApp::pedidos(*app);
        // Zero starts a session without an end, which stays on beside the commands.
        if (c.sessao) pedidos.ligar(0);
        for (std::size_t i = 0; i < c.modos.size(); ++i) {
            // Each command gets its own holder name; under the same name the second would take the
            // first one's place.
            EXPECT_EQ(pedidos.segurar(":1." + std::to_string(i), "job", c.modos[i]), std::nullopt);
        }
        EXPECT_EQ(app->trava.modoAtual(), c.esperado);
        // Gone before the next case stores its preferences and starts over, so that no command or
        // session carries over.
        app.reset();
    }
}

TEST_F(Controlador, AHoldWithAModeThatIsNoneIsRefusedAndTheNameIsShownEscaped) {
    fontes->info = portatil(false);
    iniciar();
    const auto pedidos = ControleDoApp::pedidos(*app);
    // The mode is compared exactly: "TelaAcesa" with a capital is not "telaAcesa". A refused hold
    // leaves no entry behind.
    EXPECT_TRUE(pedidos.segurar(":1.1", "x", "TelaAcesa").has_value());
    EXPECT_TRUE(app->comandos().empty());
    // The name comes from outside and is shown to the user. The hold is accepted, but the escape
    // character that begins a terminal sequence must not survive in it.
    EXPECT_EQ(pedidos.segurar(":1.1", "a\x1b[2Jb", ""), std::nullopt);
    EXPECT_EQ(app->comandos().front().nome.find('\x1b'), std::string::npos);
    EXPECT_EQ(pedidos.segurar(":1.1", "", ""), std::nullopt);
    // Three calls by the same holder, one of them refused, leave one entry: a new hold replaces
    // the earlier one.
    ASSERT_EQ(app->comandos().size(), 1u);
    EXPECT_EQ(app->comandos().front().nome, "?");
}

TEST_F(Controlador, LigarAteEndsAtThatInstantAndRefusesThePast) {
    iniciar();
    const auto pedidos = ControleDoApp::pedidos(*app);
    const long long agoraMs = std::llround(relogio->agora() * 1000);
    // The present instant already counts as past, since nothing would be left to hold for.
    EXPECT_TRUE(pedidos.ligarAte(agoraMs).has_value());
    // One second beyond the longest time allowed, measured from now.
    EXPECT_TRUE(pedidos.ligarAte(agoraMs + (Duracao::maximo + 1) * 1000).has_value());
    EXPECT_EQ(app->estado.sessao, Sessao::nenhuma());
    // 61.5 seconds: the end is kept to the millisecond and is not rounded to whole seconds.
    EXPECT_EQ(pedidos.ligarAte(agoraMs + 61500), std::nullopt);
    EXPECT_DOUBLE_EQ(fim(), static_cast<double>(agoraMs + 61500) / 1000);
    EXPECT_EQ(ControleDoApp::situacao(*app).fimEmMs, agoraMs + 61500);
}

TEST_F(Controlador, TheBatteryGuardStopsEverythingWithItsNoticeAndHoldsNothingUntilTheAdapterIsBack) {
    fontes->info = naBateria(30);
    Preferencias p;
    p.gatilhos = {Gatilho::tomada};
    p.bateriaMinima = 10;
    p.save(defaults);
    iniciar(true);
    const auto pedidos = ControleDoApp::pedidos(*app);
    pedidos.ligar(0);
    EXPECT_EQ(pedidos.segurar(":1.3", "make", ""), std::nullopt);
    ASSERT_TRUE(app->trava.modoAtual().has_value());
    centro->entregar();
    // Counted before the battery drops, so that earlier notices do not mix with the guard's.
    const auto antes = centro->adicionados().size();

    // Above the level nothing happens; at it, everything stops, with the notice.
    fontes->info = naBateria(11);
    // One percent above the limit of 10, the session and the command both go on.
    fontes->mudar();
    EXPECT_TRUE(app->trava.modoAtual().has_value());
    // At the level itself, as below it.
    fontes->info = naBateria(10);
    fontes->mudar();
    EXPECT_FALSE(app->trava.modoAtual().has_value());
    EXPECT_EQ(app->textoDoEstado(), QStringLiteral("Desligado pela bateria baixa"));
    EXPECT_TRUE(ControleDoApp::situacao(*app).bateriaBaixa);
    centro->entregar();
    const auto depois = centro->adicionados();
    // Exactly one more, although a session and a command were stopped together.
    ASSERT_EQ(depois.size(), antes + 1);
    EXPECT_EQ(depois.back().conteudo.titulo, "Nembra: desligado — bateria em 10%");

    // Nothing starts meanwhile: not a session, not a click, not a new command.
    EXPECT_EQ(pedidos.ligar(900), std::nullopt);  // taken; the bus tells the caller nothing holds
    app->clicou(std::nullopt);
    EXPECT_EQ(pedidos.segurar(":1.4", "tar", ""), std::nullopt);
    // The state may take these requests in, but while the battery is low the lock stays free.
    EXPECT_FALSE(app->trava.modoAtual().has_value());

    // The level rising above the limit lifts the guard: what it stopped stays stopped, and
    // only the command started since holds.
    fontes->info = naBateria(12);
    fontes->mudar();
    EXPECT_FALSE(app->estado.bateriaBaixa);
    EXPECT_EQ(app->estado.sessao, Sessao::nenhuma());
    // This can only be `tar`, which came while the guard was on; the session has ended and `make`
    // was dismissed when the guard stopped it.
    EXPECT_EQ(Juiz::decidir(app->estado, relogio->agora()).motivo, Motivo::gatilho(Gatilho::comando));
    pedidos.soltar(":1.4");
    // `make` is dismissed but still on the list, so it has to be let go as well.
    pedidos.soltar(":1.3");
    EXPECT_FALSE(app->trava.modoAtual().has_value());

    // The adapter is back: its trigger holds.
    fontes->info = naBateria(9);
    // 9 is below the limit, so the guard is on again when the adapter comes back. Being plugged in
    // lifts it whatever the charge.
    fontes->mudar();
    fontes->info = portatil(true);
    fontes->mudar();
    EXPECT_FALSE(app->estado.bateriaBaixa);
    EXPECT_EQ(app->textoDoEstado(), QStringLiteral("Ligado pelo gatilho: carregador"));
    EXPECT_TRUE(app->trava.modoAtual().has_value());
}

TEST_F(Controlador, SettingTheBatteryLevelIsCheckedSavedAndAppliedAtOnce) {
    fontes->info = naBateria(20);
    iniciar();
    const auto pedidos = ControleDoApp::pedidos(*app);
    pedidos.ligar(0);
    // A level must lie between 5 and 50; 4 and 51 are the nearest values outside it. Zero is apart
    // and turns the guard off.
    for (int ruim : {4, 51, -1}) EXPECT_TRUE(pedidos.definirBateriaMinima(ruim).has_value()) << ruim;
    EXPECT_FALSE(Preferencias::load(defaults).bateriaMinima.has_value());
    EXPECT_EQ(pedidos.definirBateriaMinima(25), std::nullopt);
    EXPECT_EQ(Preferencias::load(defaults).bateriaMinima, 25);
    EXPECT_EQ(ControleDoApp::situacao(*app).bateriaMinima, 25);
    // The battery is at 20, under the new limit of 25, so the running session loses its lock at
    // once, without waiting for a power report.
    EXPECT_FALSE(app->trava.modoAtual().has_value());
    EXPECT_EQ(pedidos.definirBateriaMinima(0), std::nullopt);
    EXPECT_FALSE(Preferencias::load(defaults).bateriaMinima.has_value());
    // Without a limit the charge no longer counts as low.
    EXPECT_FALSE(app->estado.bateriaBaixa);
}

TEST_F(Controlador, ASessionUntilATimeOfDayKeepsThatTimeOnTheWallClockWhenTheZoneChanges) {
    // 1,000,000 s is 13:46:40 UTC.
    relogio->definir(1'000'000);
    iniciar(true);
    const auto pedidos = ControleDoApp::pedidos(*app);
    // Hours end at 23 and minutes start at 0, so both of these are refused.
    EXPECT_TRUE(pedidos.ligarAteAHora(24, 0).has_value());
    EXPECT_TRUE(pedidos.ligarAteAHora(12, -1).has_value());
    ASSERT_EQ(pedidos.ligarAteAHora(18, 30), std::nullopt);
    // Back to midnight and on to 18:30: 1,000,000 - 49,600 + 66,600 = 1,017,000.
    const double as1830Utc = 1'000'000 - (13 * 3600 + 46 * 60 + 40) + 18 * 3600 + 30 * 60;
    EXPECT_DOUBLE_EQ(fim(), as1830Utc);

    // The machine moves two zones east: 18:30 there is two hours earlier, found at the next tick.
    fuso = QTimeZone(2 * 3600);
    relogio->avancar(60);
    // Nothing reports a change of zone; each tick works the end out again from the time of day and
    // the zone it finds.
    tique();
    EXPECT_DOUBLE_EQ(fim(), as1830Utc - 2 * 3600);
    // The length chosen stays what it was.
    ASSERT_NE(app->estado.sessao.comoAte(), nullptr);
    // 17,000 seconds, as chosen at the start, although the end is now two hours nearer.
    EXPECT_DOUBLE_EQ(app->estado.sessao.comoAte()->duracao, as1830Utc - 1'000'000);

    // Moved so far east that 18:30 there has passed: the session ends at that tick, with its notice.
    fuso = QTimeZone(6 * 3600);
    relogio->avancar(60);
    // 18:30 six zones east is 12:30 UTC, or 995,400, while the clock stands at 1,000,120.
    tique();
    EXPECT_EQ(app->estado.sessao, Sessao::nenhuma());
    EXPECT_FALSE(app->trava.modoAtual().has_value());
    centro->entregar();
    ASSERT_FALSE(centro->adicionados().empty());
    EXPECT_EQ(centro->adicionados().back().conteudo.titulo, "Nembra: desligado");

    // Another session replaces it: the zone no longer moves anything.
    ASSERT_EQ(pedidos.ligarAteAHora(23, 0), std::nullopt);
    // A session of a plain length replaces the one with a time of day, so that time must be
    // forgotten along with it.
    pedidos.ligar(900);
    const double quinze = fim();
    fuso = QTimeZone(-5 * 3600);
    relogio->avancar(10);
    tique();
    // Had 23:00 been kept, the tick in the new zone would have moved this end.
    EXPECT_DOUBLE_EQ(fim(), quinze);
}
