// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/menu_unico.hpp"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include "plataforma/linux/comum/xcb.hpp"

namespace plataforma {

namespace {

// The menu's window type as the compositor reads it.
void tipoDeJanela(QMenu& menu, const char* nome) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    const auto janela = static_cast<xcb_window_t>(menu.winId());
    const xcb_atom_t tipo = xcb::atomo(c, "_NET_WM_WINDOW_TYPE", false);
    const xcb_atom_t valor = xcb::atomo(c, nome, false);
    if (tipo == XCB_ATOM_NONE || valor == XCB_ATOM_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, janela, tipo, XCB_ATOM_ATOM, 32, 1, &valor);
    xcb_flush(c);
}

}  // namespace

MenuUnico::~MenuUnico() { delete menu_.data(); }

bool MenuUnico::atravesDoXWayland() {
    return QGuiApplication::platformName() == u"xcb" && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void MenuUnico::fechar() {
    if (menu_ && menu_->isVisible()) menu_->close();
}

bool MenuUnico::abrir(const std::function<std::unique_ptr<QMenu>()>& montar, const std::function<QPoint(QSize)>& lugar) {
    if (aberto()) {
        // A second click of the eye: closed, as the host's own menus close.
        fechar();
        return false;
    }
    if (!montar) return false;
    std::unique_ptr<QMenu> novo = montar();
    if (!novo) return false;
    QMenu* menu = novo.release();
    menu_ = menu;
    // The click outside that closes it ends there: it does not reach what lies under it (on the
    // eye it would toggle, or open the menu again).
    menu->setAttribute(Qt::WA_NoMouseReplay);
    // Gone once it has closed; an action it triggered runs first, and a dialog that
    // action opens does not delete it early (deferred deletes wait for this loop).
    QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { menu->deleteLater(); });
    menu->ensurePolished();
    // wlroots gives the keyboard to an override-redirect window when it maps it, unless it calls
    // itself a menu, tooltip or the like: so through XWayland the menu says it is a plain window
    // (X itself still keeps it unmanaged, unframed and above everything), and Escape reaches it.
    if (atravesDoXWayland()) tipoDeJanela(*menu, "_NET_WM_WINDOW_TYPE_NORMAL");
    menu->popup(lugar ? lugar(menu->sizeHint()) : QPoint());
    return true;
}

}  // namespace plataforma
