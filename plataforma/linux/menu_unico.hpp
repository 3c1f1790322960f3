// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <functional>
#include <memory>

namespace plataforma {

// The item's one open menu. It opens without an event loop of its own (QMenu::popup), lives
// until it has closed, and while it is open another request builds and opens nothing, however
// many come.
class MenuUnico {
public:
    MenuUnico() = default;
    ~MenuUnico() { delete menu_.data(); }
    MenuUnico(const MenuUnico&) = delete;
    MenuUnico& operator=(const MenuUnico&) = delete;

    bool aberto() const { return !menu_.isNull(); }
    QMenu* menu() const { return menu_.data(); }

    // Builds the menu and opens it where `lugar` says for its size. False when one was open
    // already or nothing was built.
    bool abrir(const std::function<std::unique_ptr<QMenu>()>& montar, const std::function<QPoint(QSize)>& lugar) {
        if (aberto() || !montar) return false;
        std::unique_ptr<QMenu> novo = montar();
        if (!novo) return false;
        QMenu* menu = novo.release();
        menu_ = menu;
        // Gone once it has closed; an action it triggered runs first, and a dialog that
        // action opens does not delete it early (deferred deletes wait for this loop).
        QObject::connect(menu, &QMenu::aboutToHide, menu, [menu] { menu->deleteLater(); });
        menu->ensurePolished();
        menu->popup(lugar ? lugar(menu->sizeHint()) : QPoint());
        return true;
    }

private:
    QPointer<QMenu> menu_;
};

}  // namespace plataforma
