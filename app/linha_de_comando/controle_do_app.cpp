// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/linha_de_comando/controle_do_app.hpp"

#include <QPointer>
#include <cmath>

#include "app/controller/app_delegate.hpp"
#include "app/linha_de_comando/duracao.hpp"
#include "core/juiz.hpp"
#include "core/texto_utf8.hpp"

namespace lumora::ControleDoApp {

namespace {

// Enough of a command's name to recognise it in a tooltip.
constexpr std::size_t tamanhoDoNome = 60;

}  // namespace

// Each request is a lambda holding a QPointer, which Qt clears when the controller is destroyed,
// so one that arrives later finds null instead of a dangling reference. Requests that can be
// refused return the reason as text, and nullopt means no refusal, which is also what valid values
// get once the controller is gone.
plataforma::PedidosDeControle pedidos(AppDelegate& app) {
    QPointer<AppDelegate> eu(&app);
    plataforma::PedidosDeControle p;
    p.ligar = [eu](long long segundos) -> std::optional<std::string> {
        // Checked before the controller is looked at, so a bad length is refused either way:
        // 604800 passes, 604801 and -1 do not.
        if (!Duracao::aceita(segundos)) {
            return "a session lasts from 0 (until turned off) to " + std::to_string(Duracao::maximo) +
                   " seconds (7 days), not " + std::to_string(segundos);
        }
        if (eu) eu->receber(Evento::ligar(Duracao::sessao(segundos)));
        return std::nullopt;
    };
    p.ligarAte = [eu](long long fimEmMs) -> std::optional<std::string> {
        if (!eu) return std::nullopt;
        // The end comes in milliseconds and the controller's clock is in seconds: an end of
        // 1000060000 at 1000000 leaves a session of 60 seconds.
        const double segundos = static_cast<double>(fimEmMs) / 1000 - eu->agora();
        if (segundos <= 0) return "the end " + std::to_string(fimEmMs) + " (Unix milliseconds) has already passed";
        if (segundos > Duracao::maximo) return "the end is more than 7 days away";
        eu->receber(Evento::ligar(segundos));
        return std::nullopt;
    };
    p.ligarAteAHora = [eu](int hora, int minuto) -> std::optional<std::string> {
        if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59)
            return "a time of day is 0:00 to 23:59, not " + std::to_string(hora) + ":" + std::to_string(minuto);
        if (!eu) return std::nullopt;
        return eu->ligarAteAHora({hora, minuto});
    };
    p.segurar = [eu](const std::string& dono, const std::string& nome,
                     const std::string& modo) -> std::optional<std::string> {
        std::optional<Modo> m;
        // An empty mode leaves `m` without a value; an unknown name is refused before anything is
        // held.
        if (!modo.empty()) {
            m = Modo::deRawValue(modo);
            if (!m) return "no mode named \"" + utf8Mostravel(modo, 40) + "\" (telaAcesa, macLigado, or empty)";
        }
        // What a caller names reaches the tooltip: shown escaped and cut, whatever it holds.
        std::string mostrado = utf8Mostravel(nome, tamanhoDoNome);
        if (mostrado.empty()) mostrado = "?";
        // The owner is passed on unescaped, unlike the name, because `soltar` names the hold to
        // end by that same string.
        if (eu) eu->segurarComando({dono, std::move(mostrado), m});
        return std::nullopt;
    };
    p.soltar = [eu](const std::string& dono) {
        if (eu) eu->soltarComando(dono);
    };
    p.definirBateriaMinima = [eu](int nivel) -> std::optional<std::string> {
        // Zero is let through first because it stands for "off" here; it becomes nullopt below,
        // and `situacao` turns it back with value_or(0).
        if (nivel != 0 && !Preferencias::bateriaMinimaValida(nivel)) {
            return "the battery level is 0 (off) or " + std::to_string(Preferencias::menorBateriaMinima) + " to " +
                   std::to_string(Preferencias::maiorBateriaMinima) + " percent, not " + std::to_string(nivel);
        }
        if (eu) eu->definirBateriaMinima(nivel == 0 ? std::nullopt : std::optional<int>(nivel));
        return std::nullopt;
    };
    p.desligar = [eu] {
        // The event sent is a plain click, so the decision is checked first: without that, a
        // request to turn off would also click while asleep.
        if (eu && Juiz::decidir(eu->estado, eu->agora()).acordado) eu->receber(Evento::clique());
    };
    p.alternar = [eu] {
        if (eu) eu->clicou(std::nullopt);
    };
    // True until the lock has a result; a controller that is gone counts as not waiting.
    p.travaEmEspera = [eu] { return eu && !eu->trava.resultado().has_value(); };
    return p;
}

plataforma::SituacaoDeControle situacao(const AppDelegate& app) {
    const Decisao d = Juiz::decidir(app.estadoMostrado(), app.agora());
    plataforma::SituacaoDeControle s;
    // Taken from the lock and not from the decision, which can say awake while the lock was
    // refused.
    s.acordado = app.trava.modoAtual().has_value();
    s.falhou = app.falhou;
    // An end is promised only while something holds: a refused lock ends nothing.
    if (d.fim && s.acordado) s.fimEmMs = std::llround(*d.fim * 1000);
    if (d.motivo) {
        // A reason with no trigger behind it is reported as "manual".
        const auto g = d.motivo->qualGatilho();
        s.motivo = g ? std::string(g->rawValue()) : "manual";
    }
    s.modo = std::string(app.prefs.modo.rawValue());
    s.texto = app.textoDoEstado().toStdString();
    s.bateriaMinima = app.prefs.bateriaMinima.value_or(0);
    s.bateriaBaixa = app.estadoMostrado().bateriaBaixa;
    return s;
}

void seguir(AppDelegate& app, plataforma::Controle& controle, QObject& vida) {
    // `vida` is the connection's context object, so Qt drops the connection when it is destroyed.
    // The lambda keeps plain references, so `controle` must live at least as long as the
    // connection.
    QObject::connect(&app, &AppDelegate::redesenhou, &vida,
                     [&app, &controle] { controle.publicar(situacao(app)); });
}

}  // namespace lumora::ControleDoApp
