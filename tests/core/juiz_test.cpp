// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/juiz.hpp"

using namespace lumora;

namespace {

// The short names follow the order the tests expect from Juiz: tomada, monitor, app, comando.
// Wherever several triggers could be named, a row expects the earliest of them, so {A, M} starting
// together is announced as M.
constexpr Gatilho T = Gatilho::tomada;
constexpr Gatilho M = Gatilho::monitor;
constexpr Gatilho A = Gatilho::app;
constexpr Gatilho C = Gatilho::comando;

// The second argument is the set of triggers that hold now, the third those among them that were
// dismissed. In these tables the dismissed set is a subset of the holding one, because a dismissal
// is dropped once its trigger stops. bateriaBaixa keeps its default here; baixa() below sets it.
Estado estado(Sessao sessao, ConjuntoDeGatilhos valendo = {}, ConjuntoDeGatilhos dispensados = {}) {
    return Estado{sessao, valendo, dispensados};
}

// The same state on a battery at or below the user's level.
Estado baixa(Estado e) {
    // The state came in by value, so the caller's copy is untouched and the helper can wrap both
    // the starting and the expected state of a row.
    e.bateriaBaixa = true;
    return e;
}

// One step of the state machine: the event is applied to antes at the instant agora, and both the
// new state and the notices must match.
struct CasoAplicar {
    const char* nome;
    Estado antes;
    // The flag in gatilhos and the last one in bateria say whether notices are wanted; with false
    // the state changes silently. The optional last set of gatilhos lifts dismissals, though just
    // for triggers that still hold: with {M, C} dismissed and {C} renewed, {M} stays dismissed and
    // C is announced.
    Evento evento;
    // The end instant itself counts as ended: with a session ending at 1000, a tick at 999.999
    // leaves it running and one at 1000 ends it.
    double agora;
    Estado depois;
    // Compared as a list, so order and number count. A session that ran out is told before
    // anything the event itself causes, as in tempoAcabou(900) followed by ligou(M). The number in
    // tempoAcabou is the session's length, not its end.
    std::vector<Aviso> avisos;
};

// These constants must stay above the tables that copy them: objects at namespace scope in one
// file are initialized in order of definition, and a table built first could read them too early.
const Sessao nada = Sessao::nenhuma();
const Sessao sempre = Sessao::semPrazo();
// A timed session of 900 s that ends at 1000.
const Sessao ate1000 = Sessao::ate(1000, 900);

// An expired session is settled before the event is looked at. ligar(60) at 1000 on ate1000 with T
// holding first ends the old session and dismisses T, then starts one ending at 1060. A click at
// 1001 therefore finds a sleeping state and starts an open session instead of switching off.
// Trigger notices mark a change between asleep and awake, so a second trigger brings none. When
// the last ones stop, desligou names the first that stopped, even a dismissed one: {T, M} with T
// dismissed gives desligou(T).
const CasoAplicar casosAplicar[] = {
    // The end of a timed session, at, before and after its end instant.
    {"relogio at the end ends the session", estado(ate1000, {T}), Evento::relogio(), 1000,
     estado(nada, {T}, {T}), {Aviso::tempoAcabou(900)}},
    {"relogio a millisecond early changes nothing", estado(ate1000, {T}), Evento::relogio(), 999.999,
     estado(ate1000, {T}), {}},
    {"relogio after the end ends it too", estado(ate1000), Evento::relogio(), 5000, estado(nada),
     {Aviso::tempoAcabou(900)}},
    {"relogio with nothing running", estado(nada, {M}), Evento::relogio(), 10, estado(nada, {M}), {}},

    // ligar
    {"ligar 900 from the start", Estado{}, Evento::ligar(900), 50, estado(Sessao::ate(950, 900)), {}},
    {"ligar none from the start", Estado{}, Evento::ligar(std::nullopt), 50, estado(sempre), {}},
    {"ligar replaces a timed session, counted from now", estado(ate1000), Evento::ligar(1800), 200,
     estado(Sessao::ate(2000, 1800)), {}},
    {"ligar none replaces a timed session", estado(ate1000), Evento::ligar(std::nullopt), 200,
     estado(sempre), {}},
    {"ligar replaces an open session", estado(sempre), Evento::ligar(3600), 0,
     estado(Sessao::ate(3600, 3600)), {}},
    {"ligar after the end: notice first, then the new session", estado(ate1000, {T}), Evento::ligar(60),
     1000, estado(Sessao::ate(1060, 60), {T}, {T}), {Aviso::tempoAcabou(900)}},

    // gatilhos
    {"a trigger starts, with notices", Estado{}, Evento::gatilhos({T}, true), 0, estado(nada, {T}),
     {Aviso::ligou(T)}},
    {"a trigger starts, without notices", Estado{}, Evento::gatilhos({T}, false), 0, estado(nada, {T}),
     {}},
    {"two start at once: the first in order is named", Estado{}, Evento::gatilhos({A, M}, true), 0,
     estado(nada, {M, A}), {Aviso::ligou(M)}},
    {"a second trigger while one holds: no notice", estado(nada, {T}), Evento::gatilhos({T, A}, true), 0,
     estado(nada, {T, A}), {}},
    {"a trigger during a manual session: no notice", estado(sempre), Evento::gatilhos({M}, true), 0,
     estado(sempre, {M}), {}},
    {"the dismissed one stopped first in order", estado(nada, {T, M}, {T}), Evento::gatilhos({}, true), 0,
     Estado{}, {Aviso::desligou(T)}},
    {"the last trigger stops", estado(nada, {M, A}), Evento::gatilhos({}, true), 0, Estado{},
     {Aviso::desligou(M)}},
    {"one of two stops, still awake", estado(nada, {M, A}), Evento::gatilhos({A}, true), 0,
     estado(nada, {A}), {}},
    {"stopping without notices", estado(nada, {T}), Evento::gatilhos({}, false), 0, Estado{}, {}},
    {"a dismissed trigger stopping changes nothing awake", estado(nada, {T}, {T}), Evento::gatilhos({}, true),
     0, Estado{}, {}},
    {"dismissals of triggers that stopped are forgotten", estado(nada, {T, M}, {T, M}),
     Evento::gatilhos({M, A}, true), 0, estado(nada, {M, A}, {M}), {Aviso::ligou(A)}},
    {"after the end of a session: tempoAcabou then ligou", estado(ate1000), Evento::gatilhos({M}, true),
     1200, estado(nada, {M}), {Aviso::tempoAcabou(900), Aviso::ligou(M)}},
    {"at the end while a trigger holds: it stays dismissed", estado(ate1000, {T}),
     Evento::gatilhos({T, M}, true), 1000, estado(nada, {T, M}, {T}),
     {Aviso::tempoAcabou(900), Aviso::ligou(M)}},
    {"a trigger stops during a session: no notice", estado(ate1000, {T}), Evento::gatilhos({}, true), 10,
     estado(ate1000), {}},

    // A command that starts beside one the user dismissed counts again; the other dismissals stay.
    {"a new command renews a dismissed one", estado(nada, {M, C}, {M, C}), Evento::gatilhos({M, C}, true, {C}), 0,
     estado(nada, {M, C}, {M}), {Aviso::ligou(C)}},
    {"renewing what no longer holds renews nothing", estado(nada, {C}, {C}), Evento::gatilhos({}, true, {C}), 0,
     Estado{}, {}},
    {"a renewal while awake for another reason brings no notice", estado(nada, {A, C}, {C}),
     Evento::gatilhos({A, C}, true, {C}), 0, estado(nada, {A, C}), {}},
    {"the last command ends", estado(nada, {C}), Evento::gatilhos({}, true), 0, Estado{}, {Aviso::desligou(C)}},

    // The battery guard stops whatever held, once, and lets nothing start while it stands.
    {"the guard ends a session and dismisses what holds", estado(ate1000, {M, C}), Evento::bateria(true, 9, true), 10,
     baixa(estado(nada, {M, C}, {M, C})), {Aviso::bateriaBaixa(9)}},
    {"the guard stops a trigger", estado(nada, {A}), Evento::bateria(true, 8, true), 0,
     baixa(estado(nada, {A}, {A})), {Aviso::bateriaBaixa(8)}},
    {"the guard while asleep says nothing", estado(nada, {M}, {M}), Evento::bateria(true, 9, true), 0,
     baixa(estado(nada, {M}, {M})), {}},
    {"the guard without notices", estado(sempre), Evento::bateria(true, 9, false), 0, baixa(estado(nada)), {}},
    {"the guard standing again changes nothing", baixa(estado(nada, {M}, {M})), Evento::bateria(true, 7, true), 0,
     baixa(estado(nada, {M}, {M})), {}},
    {"a click below the level starts nothing", baixa(Estado{}), Evento::clique(), 0, baixa(Estado{}), {}},
    {"a session below the level starts nothing", baixa(Estado{}), Evento::ligar(900), 0, baixa(Estado{}), {}},
    {"a trigger starting below the level holds nothing", baixa(Estado{}), Evento::gatilhos({C}, true), 0,
     baixa(estado(nada, {C})), {}},
    {"the guard lifts: what it stopped stays stopped", baixa(estado(nada, {M}, {M})), Evento::bateria(false, 60, true),
     0, estado(nada, {M}, {M}), {}},
    {"after the guard, the adapter's return holds", estado(nada, {M}, {M}), Evento::gatilhos({T, M}, true), 0,
     estado(nada, {T, M}, {M}), {Aviso::ligou(T)}},
    {"a session that ran out below the level still says so", baixa(estado(ate1000)), Evento::relogio(), 1000,
     baixa(estado(nada)), {Aviso::tempoAcabou(900)}},

    // A session until a time of day follows the wall clock into another zone.
    {"moverFim moves the end and keeps the length", estado(ate1000), Evento::moverFim(4600), 10,
     estado(Sessao::ate(4600, 900)), {}},
    {"moverFim to a past instant: the session has ended", estado(ate1000, {M}), Evento::moverFim(5), 10,
     estado(Sessao::ate(5, 900), {M}), {}},
    {"moverFim with no timed session does nothing", estado(sempre), Evento::moverFim(4600), 10, estado(sempre), {}},
    {"moverFim after the end: the end is told first", estado(ate1000), Evento::moverFim(4600), 1000, Estado{},
     {Aviso::tempoAcabou(900)}},

    // dispensar
    {"dismissing a trigger that does not hold", estado(nada, {T}), Evento::dispensar(M), 0,
     estado(nada, {T}), {}},
    {"dismissing the one that keeps it awake", estado(nada, {T}), Evento::dispensar(T), 0,
     estado(nada, {T}, {T}), {}},
    {"dismissing twice", estado(nada, {T}, {T}), Evento::dispensar(T), 0, estado(nada, {T}, {T}), {}},
    {"dismissing during a session keeps the session", estado(sempre, {A}), Evento::dispensar(A), 0,
     estado(sempre, {A}, {A}), {}},

    // clique
    {"clique while asleep starts an open session", Estado{}, Evento::clique(), 0, estado(sempre), {}},
    {"clique while asleep with dismissed triggers", estado(nada, {T}, {T}), Evento::clique(), 0,
     estado(sempre, {T}, {T}), {}},
    {"clique while a trigger keeps it awake dismisses all that hold", estado(nada, {T, A}, {A}),
     Evento::clique(), 0, estado(nada, {T, A}, {T, A}), {}},
    {"clique during an open session", estado(sempre, {M}), Evento::clique(), 0, estado(nada, {M}, {M}), {}},
    {"clique during a timed session", estado(ate1000, {M}), Evento::clique(), 500, estado(nada, {M}, {M}),
     {}},
    {"clique after the end: the session ends, then the click starts one", estado(ate1000),
     Evento::clique(), 1001, estado(sempre), {Aviso::tempoAcabou(900)}},
    {"clique after the end while a trigger holds", estado(ate1000, {T}), Evento::clique(), 1001,
     estado(sempre, {T}, {T}), {Aviso::tempoAcabou(900)}},
};

}  // namespace

// Rows are independent, since each brings its own starting state. EXPECT lets the remaining rows
// run after a failure, and the row's name tells which one broke.
TEST(JuizAplicar, Table) {
    for (const auto& c : casosAplicar) {
        // The result comes back as a new Transicao; the row's starting state is const and serves
        // only as input.
        const Transicao t = Juiz::aplicar(c.evento, c.antes, c.agora);
        EXPECT_EQ(t.estado, c.depois) << c.nome;
        EXPECT_EQ(t.avisos, c.avisos) << c.nome;
    }
}

namespace {

// A question put to a state at one instant: is it awake, for what reason and until when. No event
// is applied, so no notices are expected.
struct CasoDecidir {
    const char* nome;
    Estado estado;
    double agora;
    // Decisao{} means asleep. The third value is an end instant for a running timed session; open
    // sessions and triggers have no known end and give nullopt.
    Decisao esperada;
};

// decidir reads the clock but settles nothing. At 1000, ate1000 with M holding is answered with M
// as the reason, while aplicar at the same instant would end the session and dismiss M. The caller
// has to apply an event for the end to take effect. A manual session outranks triggers, and the
// low battery flag outranks both.
const CasoDecidir casosDecidir[] = {
    {"initial state sleeps", Estado{}, 0, Decisao{}},
    {"timed session before its end", estado(ate1000), 999, Decisao{true, Motivo::manual(), 1000.0}},
    {"timed session at its end instant", estado(ate1000), 1000, Decisao{}},
    {"timed session at its end with a trigger", estado(ate1000, {M}), 1000,
     Decisao{true, Motivo::gatilho(M), std::nullopt}},
    {"open session", estado(sempre), 0, Decisao{true, Motivo::manual(), std::nullopt}},
    {"a manual session wins over triggers", estado(sempre, {T}), 0,
     Decisao{true, Motivo::manual(), std::nullopt}},
    {"the first active trigger in order is named", estado(nada, {T, M, A}, {T}), 0,
     Decisao{true, Motivo::gatilho(M), std::nullopt}},
    {"all dismissed sleeps", estado(nada, {T, A}, {T, A}), 0, Decisao{}},
    {"a command is named after the app", estado(nada, {A, C}), 0, Decisao{true, Motivo::gatilho(A), std::nullopt}},
    {"a command alone", estado(nada, {C}), 0, Decisao{true, Motivo::gatilho(C), std::nullopt}},
    {"below the battery level nothing holds", baixa(estado(sempre, {C})), 0, Decisao{}},
};

}  // namespace

TEST(JuizDecidir, Table) {
    for (const auto& c : casosDecidir) EXPECT_EQ(Juiz::decidir(c.estado, c.agora), c.esperada) << c.nome;
}

// The set is filled as A, T, M, yet the answer is T, A: the order comes from Gatilho and not from
// insertion, and the dismissed M is left out.
TEST(JuizAtivos, WalksTheGatilhoOrderSkippingDismissed) {
    // The extra parentheses keep the comma inside the braces from being taken as a separator
    // between macro arguments.
    EXPECT_EQ(Juiz::ativos(estado(nada, {A, T, M}, {M})), (std::vector<Gatilho>{T, A}));
    EXPECT_TRUE(Juiz::ativos(Estado{}).empty());
}

// Checks that the end stored by aplicar is the one decidir reports: 12345.5 + 900 gives 13245.5,
// which a double holds exactly, so plain equality is enough.
TEST(JuizAplicar, LigarThenDecideGivesTheEnd) {
    const double t = 12345.5;
    const Transicao tr = Juiz::aplicar(Evento::ligar(900), Estado{}, t);
    EXPECT_EQ(tr.estado.sessao, Sessao::ate(t + 900, 900));
    EXPECT_EQ(Juiz::decidir(tr.estado, t), (Decisao{true, Motivo::manual(), t + 900}));
    EXPECT_TRUE(tr.avisos.empty());
}

// Follows one dismissal through its whole life by feeding each resulting state into the next
// event. The instants only need to move forward, as no timed session is involved.
TEST(JuizAplicar, DismissedTriggerCountsAgainAfterStoppingAndStarting) {
    Estado e = Juiz::aplicar(Evento::gatilhos({T}, true), Estado{}, 0).estado;
    e = Juiz::aplicar(Evento::dispensar(T), e, 1).estado;
    EXPECT_FALSE(Juiz::decidir(e, 1).acordado);
    e = Juiz::aplicar(Evento::gatilhos({T}, true), e, 2).estado;  // still holds: stays dismissed
    EXPECT_FALSE(Juiz::decidir(e, 2).acordado);
    // An empty set means T has stopped, and that is what clears its dismissal. Without this step
    // the next report of {T} would change nothing, as the one at instant 2 shows.
    e = Juiz::aplicar(Evento::gatilhos({}, true), e, 3).estado;
    const Transicao volta = Juiz::aplicar(Evento::gatilhos({T}, true), e, 4);
    EXPECT_EQ(Juiz::ativos(volta.estado), std::vector<Gatilho>{T});
    EXPECT_EQ(volta.avisos, std::vector<Aviso>{Aviso::ligou(T)});
}

// The first click finds a trigger keeping things awake and dismisses it; the second finds a
// sleeping state and opens a session.
TEST(JuizAplicar, SecondClickAfterDismissingKeepsTheTriggerDismissed) {
    Estado e = estado(nada, {T});
    e = Juiz::aplicar(Evento::clique(), e, 0).estado;
    EXPECT_FALSE(Juiz::decidir(e, 0).acordado);
    e = Juiz::aplicar(Evento::clique(), e, 1).estado;
    // T must still be dismissed beside the open session, otherwise it would keep things awake
    // after that session ended.
    EXPECT_EQ(e, estado(sempre, {T}, {T}));
}

// The choice is matched against the length of the session, not its end: ate(1000, 900) answers to
// 900. With no session running nothing matches, not even nullopt.
TEST(EstadoEscolheu, Table) {
    struct Caso {
        Sessao sessao;
        // As in Evento::ligar, nullopt stands for a session without end.
        std::optional<double> escolha;
        bool esperado;
    };
    const Caso casos[] = {
        {Sessao::ate(1000, 900), 900.0, true},   {Sessao::ate(1000, 900), 1800.0, false},
        {Sessao::ate(1000, 900), std::nullopt, false}, {sempre, std::nullopt, true},
        {sempre, 900.0, false},                  {nada, 900.0, false},
        {nada, std::nullopt, false},
    };
    for (const auto& c : casos) {
        // The rows have no names, so a failure prints the choice, with -1 in place of nullopt.
        EXPECT_EQ(estado(c.sessao).escolheu(c.escolha), c.esperado)
            << (c.escolha ? *c.escolha : -1.0);
    }
}
