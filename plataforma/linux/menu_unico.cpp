#include "plataforma/linux/menu_unico.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include "plataforma/linux/xcb.hpp"

namespace plataforma {

namespace {

// wlroots gives the keyboard to an override-redirect window unless it calls itself a menu,
// tooltip or the like: a plain window it is, for the compositor; X itself still keeps it
// unmanaged, unframed and above everything.
void tipoDeJanelaComum(QMenu& menu) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* c = x11->connection();
    const auto janela = static_cast<xcb_window_t>(menu.winId());
    const xcb_atom_t tipo = xcb::atomo(c, "_NET_WM_WINDOW_TYPE", false);
    const xcb_atom_t comum = xcb::atomo(c, "_NET_WM_WINDOW_TYPE_NORMAL", false);
    if (tipo == XCB_ATOM_NONE || comum == XCB_ATOM_NONE) return;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, janela, tipo, XCB_ATOM_ATOM, 32, 1, &comum);
    xcb_flush(c);
}

// Under XWayland a click on anything but an X window never reaches us: the menu would stay open.
// A clear window over the whole screen, beneath the menu, takes those clicks; being ours, Qt
// gives each to the open menu as a click outside it, which closes it and goes no further (not to
// the bar either, as under a host's own menu).
QWidget* cortina(QMenu& menu) {
    QScreen* tela = menu.screen();
    if (!tela) return nullptr;
    // A popup itself, beneath the menu's: Qt hands a click on it to the menu above, as one outside.
    auto* c = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    c->setAttribute(Qt::WA_TranslucentBackground);
    c->setAttribute(Qt::WA_DeleteOnClose);
    c->setAttribute(Qt::WA_NoMouseReplay);
    // wlroots gives no keyboard to it: the menu keeps the keys.
    c->setAttribute(Qt::WA_X11NetWmWindowTypePopupMenu);
    c->setGeometry(tela->geometry());
    QObject::connect(&menu, &QMenu::aboutToHide, c, &QWidget::close);
    QObject::connect(&menu, &QObject::destroyed, c, &QWidget::close);
    c->show();
    return c;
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
    if (atravesDoXWayland()) tipoDeJanelaComum(*menu);

    const QPoint onde = lugar ? lugar(menu->sizeHint()) : QPoint();
    if (atravesDoXWayland()) {
        menu->move(onde);  // on its screen, for the curtain
        cortina(*menu);
    }
    menu->popup(onde);
    return true;
}

}  // namespace plataforma
