// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace plataforma {

// The Qt platform plugin to ask for before the application object exists, or empty to leave
// Qt's own choice. In a Wayland session with XWayland the status item runs on X11: a Wayland
// client cannot open its menu at the coordinates the panel gives. The user's own
// QT_QPA_PLATFORM always wins.
QString plataformaGraficaPreferida(const QString& qpaDoUsuario, const QString& waylandDisplay,
                                   const QString& display);

// Applies the choice above to this process's environment; call first thing in main.
void escolherPlataformaGrafica();

}  // namespace plataforma
