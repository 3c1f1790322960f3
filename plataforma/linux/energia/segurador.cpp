// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia/segurador.hpp"

#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QTimer>

#include "plataforma/energia.hpp"

namespace plataforma::energia {

// Sends D-Bus calls asynchronously, brings their answers back through the event loop, and ties
// owner and signal subscriptions to a holder's lifetime. Segurador::chamar parents its pending
// call to sobrevida instead of the holder, so an answer arriving after the holder has let go can
// still reach aoSobrar. The shared vivo_ flag decides which callback runs. chamarTodos is built on
// chamar, and the two functions at the end turn failed answers into Energia codes and log text.
void chamarSemAtivar(QDBusConnection barramento, QDBusMessage chamada, int espera, QObject* pai,
                     std::function<void(const QDBusMessage&)> aoResponder) {
    // A connection that never reached its bus (no system bus on the machine) hands out calls
    // that never finish: the answer is that there is no bus, from the event loop as any other.
    if (!barramento.isConnected()) {
        QTimer::singleShot(0, pai, [aoResponder = std::move(aoResponder)] {
            aoResponder(QDBusMessage::createError(QDBusError::Disconnected, QStringLiteral("not connected to the bus")));
        });
        return;
    }
    chamada.setAutoStartService(false);
    auto* emVoo = new QDBusPendingCallWatcher(barramento.asyncCall(chamada, espera), pai);
    QObject::connect(emVoo, &QDBusPendingCallWatcher::finished, pai, [emVoo, aoResponder = std::move(aoResponder)] {
        // This runs inside the watcher's own signal, so deletion waits for the event loop; the
        // reply can still be read on the next line.
        emVoo->deleteLater();
        aoResponder(emVoo->reply());
    });
}

void Segurador::chamar(QDBusConnection barramento, QDBusMessage chamada, AoResponder aoResponder,
                       AoResponder aoSobrar) {
    chamarSemAtivar(barramento, std::move(chamada), contexto_.espera, contexto_.sobrevida,
                    [vivo = vivo_, aoResponder = std::move(aoResponder),
                     aoSobrar = std::move(aoSobrar)](const QDBusMessage& resposta) {
                        // vivo is a copy of the shared pointer, so the flag can be read even after
                        // the holder is destroyed. soltar() sets it to false, and from then on
                        // aoResponder, which may capture the holder, is not run.
                        if (*vivo)
                            aoResponder(resposta);
                        else if (aoSobrar)
                            aoSobrar(resposta);
                    });
}

void Segurador::chamarTodos(QDBusConnection barramento, std::vector<QDBusMessage> chamadas,
                            std::function<void(const std::vector<QDBusMessage>&)> aoResponder) {
    struct Juntas {
        std::vector<QDBusMessage> respostas;
        std::size_t faltam;
        std::function<void(const std::vector<QDBusMessage>&)> aoResponder;
    };
    // The vector is sized up front so each answer lands at its call's index, whatever order they
    // arrive in. With no calls, aoResponder never runs.
    auto juntas = std::make_shared<Juntas>(
        Juntas{std::vector<QDBusMessage>(chamadas.size()), chamadas.size(), std::move(aoResponder)});
    for (std::size_t i = 0; i < chamadas.size(); ++i) {
        chamar(barramento, chamadas[i], [juntas, i](const QDBusMessage& resposta) {
            juntas->respostas[i] = resposta;
            // For three calls faltam goes 3, 2, 1, 0, and the last to arrive hands over the lot.
            // Errors count as answers too, so one failed call does not hold up the rest.
            if (--juntas->faltam == 0) juntas->aoResponder(juntas->respostas);
        });
    }
}

void Segurador::vigiarDono(QDBusConnection barramento, const QString& servico,
                           std::function<void(const QString&)> aoMudar) {
    auto* vigia = new QDBusServiceWatcher(servico, barramento, QDBusServiceWatcher::WatchForOwnerChange, this);
    QObject::connect(
        vigia, &QDBusServiceWatcher::serviceOwnerChanged, this,
        [aoMudar = std::move(aoMudar)](const QString&, const QString&, const QString& novo) { aoMudar(novo); });
}

void Segurador::ouvir(QDBusConnection barramento, const QString& servico, const QString& caminho,
                      const QString& interface, const QString& sinal,
                      std::function<void(const QDBusMessage&)> aoOuvir) {
    auto* ouvinte = new OuvinteDeSinal(std::move(aoOuvir), this);
    // This form of connect takes a receiver object and a slot name, not a function, hence the
    // OuvinteDeSinal in between.
    barramento.connect(servico, caminho, interface, sinal, ouvinte, SLOT(ouvir(QDBusMessage)));
}

std::int32_t codigoDoErro(const QDBusMessage& resposta) {
    const QDBusError erro(resposta);
    switch (erro.type()) {
        case QDBusError::ServiceUnknown:
        case QDBusError::UnknownObject:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod:
        case QDBusError::Disconnected:
        case QDBusError::NoServer: return Energia::semServico;
        case QDBusError::NoReply:
        case QDBusError::Timeout:
        case QDBusError::TimedOut: return Energia::semResposta;
        default:
            // QDBusError has no enum value for this error, so it can only be told by name.
            if (erro.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) return Energia::semServico;
            return Energia::erroDoBarramento;
    }
}

QString porqueDoErro(const QDBusMessage& resposta) {
    // Callers also come here with a reply that arrived normally but carried unusable arguments,
    // and that has no error name.
    if (resposta.type() != QDBusMessage::ErrorMessage) return QStringLiteral("unexpected answer");
    return resposta.errorName();
}

}  // namespace plataforma::energia
