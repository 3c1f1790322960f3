// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/menu/itens_da_placa.hpp"

#include <QAction>
#include <QActionGroup>
#include <QString>

#include "app/controller/app_delegate.hpp"
#include "app/menu/placa.hpp"
#include "core/juiz.hpp"
#include "plataforma/texto_de_menu.hpp"

namespace lumora::Placa {

namespace {

QString t(const Localizacao& textos, std::string_view chave) { return QString::fromStdString(textos.texto(chave)); }

QAction* item(const QString& texto, QObject* dono) { return new QAction(plataforma::textoDeMenu(texto), dono); }

}  // namespace

// Both parts are needed: the verdict on the shown state may say awake while the lock has failed,
// and then the header must read as off.
bool ligado(const AppDelegate& app) { return Juiz::decidir(app.estadoMostrado(), app.agora()).acordado && !app.falhou; }

QList<QAction*> itensDoTopo(AppDelegate& app, QObject* dono) {
    QAction* estado = item(QStringLiteral("Nembra — ") + app.linhaDaPlaca(), dono);
    // Disabled because it only reports the state; it has no handler.
    estado->setEnabled(false);
    QAction* alternar = item(t(app.textos(), "Manter o Mac acordado"), dono);
    alternar->setCheckable(true);
    // setChecked emits toggled, not triggered, so setting the initial mark does not run the
    // handler connected below.
    alternar->setChecked(ligado(app));
    // The action is also the connection's context, so the connection ends when the action is
    // destroyed and the captured pointer is not used afterwards.
    QObject::connect(alternar, &QAction::triggered, alternar, [alternar] { Alvo::compartilhado().interruptor(alternar); });
    return {estado, alternar};
}

QList<QAction*> itensDosTempos(AppDelegate& app, QObject* dono) {
    const Localizacao& textos = app.textos();
    auto* grupo = new QActionGroup(dono);
    // One mark at a time, which also lets a host draw the durations as radio items.
    grupo->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    QList<QAction*> itens;
    for (const Tempo& tempo : tabelaDeTempos) {
        QAction* chip = item(t(textos, tempo.titulo), dono);
        chip->setToolTip(t(textos, tempo.longo));
        chip->setCheckable(true);
        // The row without a limit passes an empty optional, so it is matched by the same call as
        // the timed ones.
        chip->setChecked(app.estadoMostrado().escolheu(tempo.segundos));
        // An invalid QVariant stands for "no limit" and stays distinct from a number: "1 h"
        // carries 3600.0, "Sempre" carries nothing.
        chip->setData(tempo.segundos ? QVariant(*tempo.segundos) : QVariant());
        chip->setActionGroup(grupo);
        QObject::connect(chip, &QAction::triggered, chip, [chip] { Alvo::compartilhado().ligarPeloChip(chip); });
        itens.append(chip);
    }
    return itens;
}

QList<QAction*> itensDoRodape(const Localizacao& textos, QObject* dono) {
    QAction* sobre = item(t(textos, "Sobre"), dono);
    // The footer needs only the texts to be built; the controller is reached through the shared
    // target at the moment of the click.
    QObject::connect(sobre, &QAction::triggered, sobre, [sobre] { Alvo::compartilhado().sobre(sobre); });
    QAction* sair = item(t(textos, "Sair"), dono);
    QObject::connect(sair, &QAction::triggered, sair, [sair] { Alvo::compartilhado().sair(sair); });
    return {sobre, sair};
}

}  // namespace lumora::Placa
