// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <functional>

namespace plataforma {

// The application's icon: for the windows a window manager frames (their title bar, the window
// switcher, the task bar) and for the views that draw it (the menu's plate, the welcome window).
//
// Not Qt's application-wide window icon: Qt writes that one into every window it creates, the
// tray icon's embedded window, each menu and each tooltip too, drawing the image at four sizes
// each time, though no window manager ever shows it there. Here each framed window gets it as it
// is shown, and a window with an icon of its own keeps that one.
class IconeDasJanelas {
public:
    // From now on, for the running application.
    static void definir(const QIcon& icone);
    // The same, made by `fazer` the first time it is needed: loading an icon from a file brings
    // in the code that reads its format, which an idle process without windows never uses.
    static void definir(std::function<QIcon()> fazer);
    // The icon last given; none before.
    static QIcon atual();
};

}  // namespace plataforma
