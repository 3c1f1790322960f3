// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>

namespace plataforma {

// The item's one open menu, a popup as the host's own menus are, never a window of its own. It
// opens without an event loop of its own (QMenu::popup) and lives until it has closed. It
// closes, as those menus do, on a choice, on a click outside it (which goes no further), on
// Escape, when the keyboard moves to another program's window (Qt closes popups then), and on
// the next request (a second click of the eye); that request, and any that come before the menu
// is gone, open nothing.
//
// Through XWayland the compositor gives an X popup no keyboard (wlroots keeps it from menus):
// there the menu says it is a plain window, and gets the keyboard. A click on a Wayland surface that takes no keyboard (the bar, the bare desktop)
// never reaches an X client: there only Escape, the eye, a choice or another window taking the
// keyboard close the menu.
class MenuUnico {
public:
    MenuUnico() = default;
    ~MenuUnico();
    MenuUnico(const MenuUnico&) = delete;
    MenuUnico& operator=(const MenuUnico&) = delete;

    // Open, or closed but not yet gone.
    bool aberto() const { return !menu_.isNull(); }
    QMenu* menu() const { return menu_.data(); }

    // Builds the menu and opens it where `lugar` says for its size. When a menu is there already,
    // closes it instead. False when nothing opened.
    bool abrir(const std::function<std::unique_ptr<QMenu>()>& montar, const std::function<QPoint(QSize)>& lugar);
    // Closes the open menu, if any.
    void fechar();

    // Whether popups are drawn through XWayland here (xcb inside a Wayland session).
    static bool atravesDoXWayland();

private:
    QPointer<QMenu> menu_;
};

}  // namespace plataforma
