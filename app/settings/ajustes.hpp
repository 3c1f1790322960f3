// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QPushButton;
class QWidget;

namespace lumora {

class AppDelegate;

// The settings window: the options that are not in the menu. One window for the process,
// created at the first `mostrar` and only hidden when closed; its content is rebuilt from the
// controller at every showing and after every change made in it, so it holds nothing itself.
namespace Ajustes {

// Where the window's controls send their actions.
class Alvo : public QObject {
    Q_OBJECT
public:
    // The one target, created on first use and kept for the life of the process.
    static Alvo& compartilhado();

    // Re-pointed at every build of the content.
    QPointer<AppDelegate> app;
    // The entries of the language menu now in the window, in menu order: choosing the pop-up's
    // entry at an index triggers the action at that index.
    std::vector<QPointer<QAction>> acoesDoIdioma;

    void alternarTempo();
    void alternarAvisos();
    void liberarNotificacoes();
    void alternarAbrirComMac();
    void aprovarAbrirComMac();
    void escolheuIdioma(int indice);
    // The battery guard: on at the level in the row's spin box, or off.
    void alternarBateria();
    void escolheuNivelDaBateria(int nivel);

    // The level the row offers while the guard is off: the last one chosen.
    int nivelDaBateria = 10;
};

using Acao = void (Alvo::*)();

// The window, or none before the first `mostrar`.
QWidget* janela();
// The content now in the window, or none before the first `mostrar`.
QWidget* conteudoAtual();

// Creates the window when needed, fills it, centres it and brings it to the front.
void mostrar(AppDelegate& app);
// The window's whole content from the controller's current state, 420 points wide.
std::unique_ptr<QWidget> conteudo(AppDelegate& app);
// Rebuilds the content when the window is visible and its controller still exists; the window
// stays where it is.
void atualizar();

// A check box (unparented) that sends `acao` to the shared target when clicked.
QCheckBox* caixa(const QString& titulo, bool ligado, Acao acao);
// A push button (unparented) that sends `acao` to the shared target when clicked.
QPushButton* botao(const QString& titulo, Acao acao);

}  // namespace Ajustes

}  // namespace lumora
