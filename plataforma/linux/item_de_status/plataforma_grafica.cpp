// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/plataforma_grafica.hpp"

#include <QtGlobal>

namespace plataforma {

QString plataformaGraficaPreferida(const QString& qpaDoUsuario, const QString& waylandDisplay,
                                   const QString& display) {
    if (!qpaDoUsuario.isEmpty()) return {};
    // Both displays are needed: without `DISPLAY` there is no X server for xcb to reach. Unset and
    // empty variables count alike.
    if (waylandDisplay.isEmpty() || display.isEmpty()) return {};
    return QStringLiteral("xcb");
}

void escolherPlataformaGrafica() {
    const QString escolha =
        plataformaGraficaPreferida(qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("WAYLAND_DISPLAY"),
                                   qEnvironmentVariable("DISPLAY"));
    // Qt reads this variable while constructing the application object, so setting it later has no
    // effect. A repeated call finds it set and changes nothing.
    if (!escolha.isEmpty()) qputenv("QT_QPA_PLATFORM", escolha.toUtf8());
}

}  // namespace plataforma
