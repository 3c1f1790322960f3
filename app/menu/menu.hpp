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

std::unique_ptr<QMenu> montar(AppDelegate& app);

// The "Gatilhos" item, whose submenu belongs to `pai`: the triggers this machine can have.
QAction* gatilhos(AppDelegate& app, Alvo& alvo, QWidget* pai);
// The app trigger's submenu.
QMenu* apps(AppDelegate& app, Alvo& alvo, QWidget* pai);

// Changes the interface language: asks first while the Mac is kept awake, then stores the
// choice and relaunches.
void trocarIdioma(sorvkit::Idioma idioma, AppDelegate& app);

}  // namespace Menu

}  // namespace lumora
