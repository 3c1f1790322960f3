// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <memory>

#include "core/app_escolhido.hpp"
#include "sorvkit/idioma.hpp"

class QAction;

namespace lumora {

class AppDelegate;

// The status menu, built anew at every opening from the controller.
namespace Menu {

// Where the menu's items, and two switches of the settings window, send their actions. Every
// change goes into the controller's preferences, is saved at once and handed to the controller;
// once the controller is gone, nothing happens.
class Alvo : public QObject {
    Q_OBJECT
public:
    // The one target, created on first use and kept for the life of the process.
    static Alvo& compartilhado();

    // Re-pointed at every build of the menu and every action of the settings window.
    QPointer<AppDelegate> app;

    // The item's data is the mode's raw value.
    void mudarModo(const QAction* item);
    // The item's data is the trigger's raw value; turning the app trigger on with no app chosen
    // asks for one first.
    void alternarGatilho(const QAction* item);
    // The item's data is the chosen app's identifier.
    void tirarApp(const QAction* item);
    // The item's data is the running app's identifier and name.
    void adicionarApp(const QAction* item);
    void procurarApp();
    void ajustes();
    void alternarTempo();
    void alternarAvisos();

private:
    void incluir(const AppEscolhido& escolhido);
    void mudouGatilhos();
    void salvar();
};

// The menu our own item opens (a host's ContextMenu, the tray's popup): the panel's views above
// and below the items.
std::unique_ptr<QMenu> montar(AppDelegate& app);
// The same menu as plain items, for hosts that draw it themselves from the exported description:
// the panel's plain items stand where its views are, and no view, font or shortcut is made. It
// costs what its items cost: the running apps of "Escolher apps" are read only as that submenu is
// about to show (its aboutToShow), never for the menu as a whole.
std::unique_ptr<QMenu> montarPlano(AppDelegate& app);

// How "Escolher apps" gets the running apps: at once, or each time it is about to show.
enum class AppsAbertos { agora, aoMostrar };

// The "Gatilhos" item, whose submenu belongs to `pai`: the triggers this machine can have.
QAction* gatilhos(AppDelegate& app, Alvo& alvo, QWidget* pai, AppsAbertos abertos = AppsAbertos::agora);
// The app trigger's submenu.
QMenu* apps(AppDelegate& app, Alvo& alvo, QWidget* pai, AppsAbertos abertos = AppsAbertos::agora);

// Changes the interface language: asks first while the Mac is kept awake, then stores the
// choice and relaunches.
void trocarIdioma(sorvkit::Idioma idioma, AppDelegate& app);

}  // namespace Menu

}  // namespace lumora
