// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/area_de_transferencia_qt.hpp"

#include <QClipboard>
#include <QGuiApplication>

namespace plataforma {

// Replaces the clipboard's contents with the given UTF-8 text; the QGuiApplication must already
// exist by then.
void AreaDeTransferenciaQt::copiarTexto(const std::string& texto) {
    QClipboard* c = QGuiApplication::clipboard();
    c->clear();
    c->setText(QString::fromStdString(texto));
}

}  // namespace plataforma
