// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>

#include "core/juiz.hpp"

using namespace lumora;

namespace {

// Each trigger is in or out with even odds, so empty and full sets both turn up.
ConjuntoDeGatilhos conjuntoAleatorio(std::mt19937& rng) {
    ConjuntoDeGatilhos s;
    for (Gatilho g : Gatilho::allCases()) {
        if (rng() % 2) s.inserir(g);
    }
    return s;
}

// Picks among nine kinds of event with nearly equal odds. The value 8 has no case of its own and
// falls to the clock tick, the event that only lets time pass.
Evento eventoAleatorio(std::mt19937& rng) {
    switch (rng() % 9) {
        case 0: return Evento::ligar(std::nullopt);
        case 1: return Evento::ligar(static_cast<double>(1 + rng() % 120));
        case 2: return Evento::gatilhos(conjuntoAleatorio(rng), rng() % 3 != 0);
        case 3: return Evento::dispensar(Gatilho::allCases()[rng() % Gatilho::allCases().size()]);
        case 5: return Evento::gatilhos(conjuntoAleatorio(rng), rng() % 3 != 0, conjuntoAleatorio(rng));
        // The new end is picked without regard to the current time, so it can lie in the past as
        // well as ahead.
        case 7: return Evento::moverFim(static_cast<double>(rng() % 4000));
        case 6: return Evento::bateria(rng() % 2 == 0, static_cast<int>(rng() % 100), rng() % 3 != 0);
        case 4: return Evento::clique();
        default: return Evento::relogio();
    }
}

// Groups the two notices that announce a change of triggers, so that the test can limit them to
// one per event.
bool eLigouOuDesligou(const Aviso& a) {
    return std::holds_alternative<Aviso::Ligou>(a.caso()) || std::holds_alternative<Aviso::Desligou>(a.caso());
}

}  // namespace

// Long random runs: whatever the sequence, the judge keeps its promises.
TEST(JuizInvariantes, HoldOverRandomSequences) {
    // A fixed seed lets a failing run be repeated with the same build. The loops below make 200
    // runs of 500 events, each run from a fresh state.
    std::mt19937 rng(20261230);
    for (int corrida = 0; corrida < 200; ++corrida) {
        Estado e;
        double agora = 0;
        for (int passo = 0; passo < 500; ++passo) {
            agora += static_cast<double>(rng() % 40);  // sometimes the same instant twice
            const Evento ev = eventoAleatorio(rng);
            const Transicao t = Juiz::aplicar(ev, e, agora);
            const Estado& d = t.estado;

            // Only a trigger that currently holds can be dismissed, so a dismissal must not
            // outlive its trigger.
            ASSERT_TRUE(d.dispensados.contidoEm(d.valendo));

            // Taken from the state before the event, because a session that ran out has to be
            // announced by whichever event comes next. An end equal to the current time already
            // counts as over.
            const auto* ate = e.sessao.comoAte();
            const bool acabou = ate != nullptr && ate->fim <= agora;
            int tempos = 0, outros = 0, baterias = 0;
            for (std::size_t i = 0; i < t.avisos.size(); ++i) {
                if (std::holds_alternative<Aviso::BateriaBaixa>(t.avisos[i].caso())) {
                    ++baterias;
                    const auto* bat = std::get_if<Evento::Bateria>(&ev.caso());
                    ASSERT_NE(bat, nullptr) << "only the guard tells of the battery";
                    ASSERT_TRUE(bat->baixa && bat->avisar && !e.bateriaBaixa);
                } else if (eLigouOuDesligou(t.avisos[i])) {
                    ++outros;
                } else {
                    ++tempos;
                    ASSERT_EQ(i, 0u) << "tempoAcabou comes first";
                    ASSERT_EQ(std::get<Aviso::TempoAcabou>(t.avisos[i].caso()).duracao, ate->duracao);
                }
            }
            // Exactly one notice when the session ran out, and none otherwise, so an expiry is
            // neither lost nor repeated.
            ASSERT_EQ(tempos, acabou ? 1 : 0);
            ASSERT_LE(outros, 1);
            ASSERT_LE(baterias, 1);
            // The guard, once it stands, has stopped everything: lifting it resumes nothing.
            if (const auto* bat = std::get_if<Evento::Bateria>(&ev.caso()); bat && bat->baixa && !e.bateriaBaixa) {
                // Lifting the guard later finds no session to resume, and every trigger that was
                // holding is already dismissed.
                ASSERT_TRUE(d.sessao.eNenhuma());
                ASSERT_EQ(d.dispensados, d.valendo);
            }

            const auto* gat = std::get_if<Evento::Gatilhos>(&ev.caso());
            if (outros == 1) {
                ASSERT_NE(gat, nullptr) << "only a change of triggers announces them";
                ASSERT_TRUE(gat->avisar);
                const Aviso& a = t.avisos.back();
                if (auto* l = std::get_if<Aviso::Ligou>(&a.caso())) {
                    // The trigger named in the notice has to be the one that now keeps the machine
                    // awake, not just one that appeared in the set.
                    ASSERT_EQ(Juiz::decidir(d, agora).motivo, Motivo::gatilho(l->gatilho));
                } else {
                    ASSERT_FALSE(Juiz::decidir(d, agora).acordado);
                }
            }

            // The decision follows the rules: manual first, then the first active trigger.
            const Decisao dec = Juiz::decidir(d, agora);
            // From here on the expected decision is worked out separately from the new state, and
            // then compared with what the judge answers.
            const auto* fimAte = d.sessao.comoAte();
            const bool manual =
                !d.bateriaBaixa && (d.sessao.eSemPrazo() || (fimAte != nullptr && fimAte->fim > agora));
            // A low battery silences the triggers as well as the manual session, so the expected
            // answer is then asleep.
            const auto ativos = d.bateriaBaixa ? std::vector<Gatilho>{} : Juiz::ativos(d);
            ASSERT_EQ(dec.acordado, manual || !ativos.empty());
            ASSERT_EQ(dec.motivo.has_value(), dec.acordado);
            if (manual) {
                ASSERT_EQ(dec.motivo, Motivo::manual());
                // A manual decision carries an end only for a session with a time limit. One
                // without a limit has none.
                ASSERT_EQ(dec.fim.has_value(), fimAte != nullptr);
            } else if (!ativos.empty()) {
                ASSERT_EQ(dec.motivo, Motivo::gatilho(ativos.front()));
                ASSERT_FALSE(dec.fim.has_value());
            }
            // The checked state becomes the start of the next step, so later events act on
            // whatever the earlier ones built up.
            e = d;
        }
    }
}
