// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidgetAction;

namespace lumora {

class AppDelegate;
class Localizacao;

// The panel at the top and bottom of the status menu: menu items carrying views, each with plain
// equivalents (app/menu/itens_da_placa.hpp) for hosts that draw an exported menu themselves.
namespace Placa {

// The amber of the status dot while the Mac is kept awake, #FF9F0A.
QColor ambar();

// The three views are drawn for a width of 300 and, in a menu, take the menu's width (never
// less), so they share one: what sits at the right edge follows it, 14 from it.

// The header: the application, its state and the on/off switch; 300 × 50.
QWidgetAction* topo(AppDelegate& app, QObject* dono);
// The duration chips; 300 × 32, wider when the chips need it.
QWidgetAction* tempos(AppDelegate& app, QObject* dono);
// "Sobre", "Sair" and the maker's tag; 300 × 26.
QWidgetAction* rodape(const Localizacao& textos, QObject* dono);

// Where the panel's controls send their actions. Every action first closes the menu its sender
// is in, then acts on the controller, and does nothing more once the controller is gone.
class Alvo : public QObject {
    Q_OBJECT
public:
    // The one target, created on first use and kept for the life of the process.
    static Alvo& compartilhado();

    // Re-pointed at every build of the menu; never keeps the controller alive.
    QPointer<AppDelegate> app;

    // The switch: retries the lock after a refusal, otherwise a click.
    void interruptor(QObject* remetente);
    // A chip (its `objeto`) or a chip's plain equivalent (its data: seconds, or none).
    void ligarPeloChip(QObject* remetente);
    void sobre(QObject* remetente);
    void sair(QObject* remetente);
};

}  // namespace Placa

}  // namespace lumora
