#pragma once

#include <QAction>
#include <QList>
#include <QPointer>
#include <QVariant>

// A menu item drawn as a view (a QWidgetAction) means nothing to a host that draws the menu
// itself from an exported description. Such an item carries plain actions that say and do the
// same, and the exporter shows those in its place.
namespace plataforma {

inline constexpr const char* propriedadeDosEquivalentes = "equivalentes";

// Gives `item` its plain equivalents, in order. `item` takes them as children, so they live
// exactly as long as it does.
inline void definirEquivalentes(QAction* item, QList<QAction*> equivalentes) {
    QList<QPointer<QAction>> guardados;
    for (QAction* a : equivalentes) {
        a->setParent(item);
        guardados.append(a);
    }
    item->setProperty(propriedadeDosEquivalentes, QVariant::fromValue(guardados));
}

// The plain equivalents of `item`, in order; empty when it has none.
inline QList<QAction*> equivalentes(const QAction* item) {
    QList<QAction*> lista;
    const QVariant v = item->property(propriedadeDosEquivalentes);
    for (const QPointer<QAction>& a : v.value<QList<QPointer<QAction>>>()) {
        if (a) lista.append(a.data());
    }
    return lista;
}

}  // namespace plataforma
