// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/equivalentes_de_menu.hpp"

#include <QAction>
#include <QVariant>

namespace plataforma {

// Stores a list of plain actions in a property of `acao` and owns them as its children. Former
// items missing from the new list are deleted, while those in both survive. The loop walks the
// copy that equivalentes() returns, so the handlers that rewrite the property during a deletion
// don't disturb it.
void definirEquivalentes(QAction* acao, QList<QAction*> lista) {
    if (!acao) return;
    lista.removeAll(nullptr);
    lista.removeAll(acao);
    for (QAction* antigo : equivalentes(acao)) {
        if (!lista.contains(antigo)) delete antigo;
    }
    for (QAction* item : lista) {
        item->setParent(acao);
        // One deleted early leaves the list, so the property never holds a dangling pointer.
        QObject::connect(item, &QObject::destroyed, acao, [acao, item] {
            QList<QAction*> restantes = equivalentes(acao);
            restantes.removeAll(item);
            acao->setProperty(propriedadeEquivalentes,
                              restantes.isEmpty() ? QVariant() : QVariant::fromValue(restantes));
        });
    }
    // Written after the deletions, whose handlers also set this property. An invalid QVariant
    // removes it altogether.
    acao->setProperty(propriedadeEquivalentes, lista.isEmpty() ? QVariant() : QVariant::fromValue(lista));
}

QList<QAction*> equivalentes(const QAction* acao) {
    if (!acao) return {};
    const QVariant valor = acao->property(propriedadeEquivalentes);
    if (!valor.canConvert<QList<QAction*>>()) return {};
    QList<QAction*> lista = valor.value<QList<QAction*>>();
    lista.removeAll(nullptr);
    return lista;
}

}  // namespace plataforma
