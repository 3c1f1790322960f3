// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace plataforma {

// Qt reads an "&" in a menu item's text as the mark of a mnemonic, and the exported menu turns
// it into dbusmenu's "_". The texts our menus show never carry one: they are names of apps,
// status lines and translations, where an "&" means itself. Every text placed in a menu item
// goes through here, once, so "Alpha & Beta" shows as it is, here and in the exported menu.
inline QString textoDeMenu(const QString& texto) {
    QString escapado = texto;
    escapado.replace(QLatin1Char('&'), QLatin1String("&&"));
    return escapado;
}

}  // namespace plataforma
