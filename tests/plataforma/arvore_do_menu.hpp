// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"

// The exported tree as text: one line per item, two spaces per level.
inline void desenhar(const plataforma::dbusmenu::ItemDoLayout& item, int nivel, QStringList& linhas) {
    // Depth first: an item's line goes out before those of its children, one level deeper. `item`
    // itself is not drawn, only what it holds.
    for (const plataforma::dbusmenu::ItemDoLayout& f : item.filhos) {
        const QVariantMap& p = f.propriedades;
        QString l(nivel * 2, u' ');
        if (p.value("type").toString() == u"separator") {
            l += QStringLiteral("---");
        } else {
            const QString tipo = p.value("toggle-type").toString();
            // A missing toggle-state reads as -1, and whatever is not 1 is drawn as unchecked.
            const int estado = p.value("toggle-state", -1).toInt();
            if (tipo == u"checkmark") l += estado == 1 ? "[x] " : "[ ] ";
            if (tipo == u"radio") l += estado == 1 ? "(o) " : "( ) ";
            l += p.value("label").toString();
            // Like `visible` below, `enabled` counts as true when absent, so only a departure from
            // the default is marked.
            if (!p.value("enabled", true).toBool()) l += QStringLiteral(" {disabled}");
            if (p.contains("icon-data")) l += QStringLiteral(" {icon}");
            if (p.value("children-display").toString() == u"submenu") l += QStringLiteral(" >");
        }
        // Outside the branches above, so a hidden separator is marked too.
        if (!p.value("visible", true).toBool()) l += QStringLiteral(" {hidden}");
        linhas << l;
        // Children are drawn whether or not children-display announces a submenu.
        desenhar(f, nivel + 1, linhas);
    }
}

// The whole tree below `raiz` as text.
inline QStringList linhasDe(const plataforma::dbusmenu::ItemDoLayout& raiz) {
    QStringList linhas;
    desenhar(raiz, 0, linhas);
    return linhas;
}
