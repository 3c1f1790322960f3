// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include "plataforma/controle.hpp"

namespace lumora {

class AppDelegate;

// The control interface's side of the controller: what other programs ask for becomes the
// same events a click or a chip sends, through `receber`; what they see is read from the
// controller after each of its redraws.
namespace ControleDoApp {

// Ligar: a session of that many seconds (0: until turned off), refused outside 0 to 7 days.
// Desligar: while the decision says awake, what a plain click does then; asleep, nothing.
// Alternar: a plain click, the retry of a refused lock included. Each does nothing once the
// controller is gone.
plataforma::PedidosDeControle pedidos(AppDelegate& app);

// The lock's holding, the failure flag, the decision's end and reason, the mode and the
// status sentence, as they are now.
plataforma::SituacaoDeControle situacao(const AppDelegate& app);

// Publishes the situation to `controle` after every redraw of `app`, while `vida` lives.
void seguir(AppDelegate& app, plataforma::Controle& controle, QObject& vida);

}  // namespace ControleDoApp

}  // namespace lumora
