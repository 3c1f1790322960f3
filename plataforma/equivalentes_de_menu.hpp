// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class QAction;

// Menu items drawn by a view (a QWidgetAction: the panel's header, chips and footer) cannot be
// shown by hosts that draw menus themselves from an exported description. Such an item carries
// the plain items that stand for it there, in order, kept in its property "equivalentes" as a
// QList<QAction*>. The exporter shows those instead of the view; an item drawn by a view without
// equivalents is left out of the exported menu. The plain items act like the view's controls:
// whoever builds the view connects their triggered() signals.
namespace plataforma {

inline constexpr char propriedadeEquivalentes[] = "equivalentes";

// Hands the items to `acao`, which becomes their parent (they live and die with it), and
// replaces any equivalents set before (those are deleted).
void definirEquivalentes(QAction* acao, QList<QAction*> equivalentes);

// The items set for `acao`, or none.
QList<QAction*> equivalentes(const QAction* acao);

}  // namespace plataforma
