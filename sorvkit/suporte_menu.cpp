// SPDX-License-Identifier: GPL-3.0-or-later
#include <QAction>

#include "sorvkit/suporte.hpp"

namespace sorvkit::Suporte {

// Ties the menu action to a report without a file: triggering it reaches Alvo::relatar, which
// passes nullopt and the target's own context on.
void Alvo::relatar() { Suporte::relatar(std::nullopt, contexto_); }

QAction* itemDeMenu(const Textos& textos, Alvo& alvo, QObject* pai) {
    auto* acao = new QAction(QString::fromStdString(textos.itemDeMenu()), pai);
    acao->setShortcut(QKeySequence());
    QObject::connect(acao, &QAction::triggered, &alvo, &Alvo::relatar);
    return acao;
}

}  // namespace sorvkit::Suporte
