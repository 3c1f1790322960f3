// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/juiz.hpp"

#include <type_traits>

namespace lumora::Juiz {

namespace {

// Ends a timed session whose end instant has come, dismissing what holds.
void encerrarSeAcabou(Estado& estado, std::vector<Aviso>& avisos, double agora) {
    const auto* ate = estado.sessao.comoAte();
    // The end instant itself counts as over, in step with decidir, which holds only while fim is
    // later than agora.
    if (ate == nullptr || ate->fim > agora) return;
    // Copied first because ate points into the session that the next line replaces.
    const double duracao = ate->duracao;
    estado.sessao = Sessao::nenhuma();
    estado.dispensados = estado.dispensados.uniao(estado.valendo);
    avisos.push_back(Aviso::tempoAcabou(duracao));
}

void mudarGatilhos(Estado& estado, std::vector<Aviso>& avisos, const Evento::Gatilhos& ev,
                   double agora) {
    const Estado antes = estado;
    // A trigger that stopped holding loses its dismissal, so it counts again the next time it
    // holds. This also keeps dispensados within the new valendo.
    estado.dispensados = estado.dispensados.intersecao(ev.valendo);
    for (Gatilho g : ev.renovados.intersecao(ev.valendo).emOrdem()) estado.dispensados.remover(g);
    estado.valendo = ev.valendo;
    if (!ev.avisar) return;

    const Decisao depois = decidir(estado, agora);
    // Only a change between awake and not awake is announced: a monitor joining while tomada
    // already holds the machine adds no notice.
    if (decidir(antes, agora).acordado == depois.acordado) return;

    if (depois.motivo) {
        if (auto g = depois.motivo->qualGatilho()) {
            avisos.push_back(Aviso::ligou(*g));
            return;
        }
    }
    // Reached only when the machine has stopped being held. If several triggers ended together,
    // just the first in Gatilho order is announced.
    for (Gatilho g : Gatilho::allCases()) {
        if (antes.valendo.contem(g) && !ev.valendo.contem(g)) {
            avisos.push_back(Aviso::desligou(g));
            return;
        }
    }
}

// The guard stops everything at once, the way a click does, and says so when something held.
void mudarBateria(Estado& estado, std::vector<Aviso>& avisos, const Evento::Bateria& ev, double agora) {
    // Acts only on the change from not low to low; a repeated low report stops nothing again and
    // adds no second notice.
    if (ev.baixa && !estado.bateriaBaixa) {
        // Asked before the session is cleared and the flag set, since decidir would answer "not
        // awake" after either the flag or the full stop.
        const bool segurava = decidir(estado, agora).acordado;
        estado.sessao = Sessao::nenhuma();
        estado.dispensados = estado.dispensados.uniao(estado.valendo);
        if (segurava && ev.avisar) avisos.push_back(Aviso::bateriaBaixa(ev.carga));
    }
    estado.bateriaBaixa = ev.baixa;
}

}  // namespace

std::vector<Gatilho> ativos(const Estado& estado) {
    std::vector<Gatilho> lista;
    for (Gatilho g : Gatilho::allCases()) {
        if (estado.valendo.contem(g) && !estado.dispensados.contem(g)) lista.push_back(g);
    }
    return lista;
}

// The battery guard outranks a manual session, which outranks triggers. Only a timed session gives
// an end instant, and the first active trigger is the one named as the reason.
Decisao decidir(const Estado& estado, double agora) {
    if (estado.bateriaBaixa) return Decisao{};
    if (const auto* ate = estado.sessao.comoAte(); ate != nullptr && ate->fim > agora) {
        return Decisao{true, Motivo::manual(), ate->fim};
    }
    if (estado.sessao.eSemPrazo()) return Decisao{true, Motivo::manual(), std::nullopt};
    const auto lista = ativos(estado);
    if (!lista.empty()) return Decisao{true, Motivo::gatilho(lista.front()), std::nullopt};
    return Decisao{};
}

Transicao aplicar(const Evento& evento, Estado estado, double agora) {
    std::vector<Aviso> avisos;
    // Expiry runs before the event, so the event never meets a finished session: a click at 105 on
    // a session that ended at 100 starts a new one instead of turning the old one off.
    encerrarSeAcabou(estado, avisos, agora);

    std::visit(
        [&](const auto& ev) {
            using T = std::decay_t<decltype(ev)>;
            if constexpr (std::is_same_v<T, Evento::Ligar>) {
                // Below the battery level nothing starts: the user set that limit.
                if (estado.bateriaBaixa) return;
                // With agora 1000 and 600 seconds chosen, the session ends at 1600 and keeps 600
                // as its length.
                estado.sessao = ev.segundos ? Sessao::ate(agora + *ev.segundos, *ev.segundos)
                                            : Sessao::semPrazo();
            } else if constexpr (std::is_same_v<T, Evento::Gatilhos>) {
                mudarGatilhos(estado, avisos, ev, agora);
            } else if constexpr (std::is_same_v<T, Evento::Dispensar>) {
                // Dismissing a trigger that does not hold is ignored, which keeps dispensados
                // within valendo.
                if (estado.valendo.contem(ev.gatilho)) estado.dispensados.inserir(ev.gatilho);
            } else if constexpr (std::is_same_v<T, Evento::Bateria>) {
                mudarBateria(estado, avisos, ev, agora);
            } else if constexpr (std::is_same_v<T, Evento::MoverFim>) {
                // If the new end has already passed, decidir ignores the session at once, but its
                // notice waits for the next call to aplicar.
                if (const auto* a = estado.sessao.comoAte()) estado.sessao = Sessao::ate(ev.fim, a->duracao);
            } else if constexpr (std::is_same_v<T, Evento::Clique>) {
                if (estado.bateriaBaixa) return;
                if (decidir(estado, agora).acordado) {
                    estado.sessao = Sessao::nenhuma();
                    estado.dispensados = estado.dispensados.uniao(estado.valendo);
                } else {
                    estado.sessao = Sessao::semPrazo();
                }
            }
            // Relogio: nothing beyond the end of a timed session.
        },
        evento.caso());

    return Transicao{estado, std::move(avisos)};
}

}  // namespace lumora::Juiz
