// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/controle/controle_do_app.hpp"

#include <QPointer>
#include <cmath>

#include "app/controle/duracao.hpp"
#include "app/controller/app_delegate.hpp"
#include "core/juiz.hpp"

namespace lumora::ControleDoApp {

// Turns requests from a control interface into events for the controller, and the controller's
// state back into a published snapshot. The request closures hold a QPointer, so one called after
// the controller is gone does nothing to it; seguir publishes a fresh situacao after each
// redesenhou.
plataforma::PedidosDeControle pedidos(AppDelegate& app) {
    QPointer<AppDelegate> eu(&app);
    plataforma::PedidosDeControle p;
    p.ligar = [eu](long long segundos) -> std::optional<std::string> {
        if (!Duracao::aceita(segundos)) {
            return "a session lasts from 0 (until turned off) to " + std::to_string(Duracao::maximo) +
                   " seconds (7 days), not " + std::to_string(segundos);
        }
        if (eu) eu->receber(Evento::ligar(Duracao::sessao(segundos)));
        return std::nullopt;
    };
    p.desligar = [eu] {
        // The click goes out only while the judge says awake, so an off repeated after the session
        // ended sends nothing.
        if (eu && Juiz::decidir(eu->estado, eu->agora()).acordado) eu->receber(Evento::clique());
    };
    p.alternar = [eu] {
        if (eu) eu->clicou(std::nullopt);
    };
    p.travaEmEspera = [eu] { return eu && !eu->trava.resultado().has_value(); };
    return p;
}

plataforma::SituacaoDeControle situacao(const AppDelegate& app) {
    // estadoMostrado lags estado while the lock's answer is pending, so the reported reason and
    // end match the screen.
    const Decisao d = Juiz::decidir(app.estadoMostrado(), app.agora());
    plataforma::SituacaoDeControle s;
    s.acordado = app.trava.modoAtual().has_value();
    s.falhou = app.falhou;
    // An end is promised only while something holds: a refused lock ends nothing.
    if (d.fim && s.acordado) s.fimEmMs = std::llround(*d.fim * 1000);
    if (d.motivo) {
        const auto g = d.motivo->qualGatilho();
        s.motivo = g ? std::string(g->rawValue()) : "manual";
    }
    s.modo = std::string(app.prefs.modo.rawValue());
    s.texto = app.textoDoEstado().toStdString();
    return s;
}

void seguir(AppDelegate& app, plataforma::Controle& controle, QObject& vida) {
    // The connection ends with vida, which must not outlive controle: the slot holds controle by
    // reference.
    QObject::connect(&app, &AppDelegate::redesenhou, &vida,
                     [&app, &controle] { controle.publicar(situacao(app)); });
}

}  // namespace lumora::ControleDoApp
