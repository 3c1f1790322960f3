// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/pacote/este_aplicativo_qt.hpp"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

namespace plataforma {

void EsteAplicativoQt::ativar() {
    // An application without windows has nothing to raise yet: the window it shows next gets
    // the focus the desktop gives new windows.
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (!janela->isVisible() || janela->windowType() == Qt::Popup || janela->windowType() == Qt::ToolTip) {
            continue;
        }
        janela->raise();
        janela->activateWindow();
    }
}

void EsteAplicativoQt::terminar() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

}  // namespace plataforma
