// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/controle_dbus.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QMetaType>
#include <cmath>
#include <limits>
#include <utility>

#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"
#include "plataforma/linux/sessao/chamada_do_usuario.hpp"

namespace plataforma {

namespace {

// The one parameter of "ligar": any whole number the bus can carry, or a double holding one.
std::optional<long long> segundosDe(const QVariant& v) {
    // The value may arrive wrapped in a QDBusVariant, so one layer is taken off before its type is
    // looked at. A variant inside that one falls to the default case and is refused.
    QVariant valor = v;
    if (valor.userType() == qMetaTypeId<QDBusVariant>()) valor = valor.value<QDBusVariant>().variant();
    switch (valor.metaType().id()) {
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong: return valor.toLongLong();
        case QMetaType::ULongLong: {
            const qulonglong u = valor.toULongLong();
            // 9223372036854775808 is one more than a long long holds; the cast would turn it
            // negative, so it is refused instead.
            if (u > static_cast<qulonglong>(std::numeric_limits<long long>::max())) return std::nullopt;
            return static_cast<long long>(u);
        }
        case QMetaType::Double: {
            const double d = valor.toDouble();
            // Up to 9.0e15, just under 2^53, a double still represents every whole number exactly,
            // and the cast below stays in range. 90.0 gives 90, while 90.5, infinity and NaN give
            // nothing.
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15) return std::nullopt;
            return static_cast<long long>(d);
        }
        // Strings and booleans end here too: they are refused, not converted to a number.
        default: return std::nullopt;
    }
}

}  // namespace

// Requests come in by two routes, bus calls through the slots and desktop actions through the
// function given to aoAcionar, and both end in the callbacks of pedidos_. The resulting state
// comes back through publicar, which also releases the answers that slots left waiting.
// Connections are added to donos_ one at a time by Segurar.
ControleDBus::ControleDBus(AplicativoFreedesktop& aplicativo, PedidosDeControle pedidos, SituacaoDeControle inicial)
    : QDBusAbstractAdaptor(&aplicativo),
      aplicativo_(aplicativo),
      pedidos_(std::move(pedidos)),
      situacao_(std::move(inicial)),
      donos_(QString(), QDBusConnection(aplicativo.conexao()), QDBusServiceWatcher::WatchForUnregistration) {
    // A holder that leaves the bus (it ended, crashed or was killed) lets go.
    connect(&donos_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& dono) {
        // The bus does not hand a unique name out again, so the watch has done its work once its
        // connection is gone.
        donos_.removeWatchedService(dono);
        if (pedidos_.soltar) pedidos_.soltar(dono.toStdString());
    });
    aplicativo_.aoAcionar([this](const QString& nome, const QVariantList& parametro) { return acionar(nome, parametro); });
}

// Compares the new situation field by field with the last one, so the signal carries only what
// differs: if just acordado goes from false to true, the map holds "Acordado" alone.
void ControleDBus::publicar(const SituacaoDeControle& nova) {
    QVariantMap mudou;
    if (nova.acordado != situacao_.acordado) mudou.insert(QStringLiteral("Acordado"), nova.acordado);
    if (nova.falhou != situacao_.falhou) mudou.insert(QStringLiteral("Falhou"), nova.falhou);
    if (nova.fimEmMs != situacao_.fimEmMs) mudou.insert(QStringLiteral("Fim"), static_cast<qlonglong>(nova.fimEmMs));
    if (nova.motivo != situacao_.motivo) mudou.insert(QStringLiteral("Motivo"), QString::fromStdString(nova.motivo));
    if (nova.modo != situacao_.modo) mudou.insert(QStringLiteral("Modo"), QString::fromStdString(nova.modo));
    if (nova.texto != situacao_.texto) mudou.insert(QStringLiteral("Texto"), QString::fromStdString(nova.texto));
    if (nova.bateriaMinima != situacao_.bateriaMinima) mudou.insert(QStringLiteral("BateriaMinima"), nova.bateriaMinima);
    if (nova.bateriaBaixa != situacao_.bateriaBaixa) mudou.insert(QStringLiteral("BateriaBaixa"), nova.bateriaBaixa);
    // Stored before any answer or signal goes out: responderAsEsperas decides from situacao_, and
    // a client that reads a property on hearing either must get the new value. The waiting calls
    // are looked at even when no field changed, since the lock may have answered without altering
    // the situation.
    situacao_ = nova;
    responderAsEsperas();
    if (mudou.isEmpty()) return;
    QDBusMessage sinal = QDBusMessage::createSignal(aplicativo_.caminho(), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("PropertiesChanged"));
    // The empty list is that of properties changed without a value; every change here travels with
    // its value, so clients need not read again.
    sinal << QString::fromLatin1(interface) << mudou << QStringList();
    QDBusConnection(aplicativo_.conexao()).send(sinal);
}

// The delayed reply keeps Qt from sending its own empty answer when the slot returns. A slot that
// refuses must return at once, because going on to responderComATrava would answer the same call
// twice.
void ControleDBus::recusar(const QDBusMessage& chamada, QDBusError::ErrorType tipo, const QString& motivo) {
    chamada.setDelayedReply(true);
    QDBusConnection(aplicativo_.conexao()).send(chamada.createErrorReply(tipo, motivo));
}

bool ControleDBus::chamadaDoUsuario(const QDBusMessage& chamada) {
    // Told before the caller is checked, so calls that fail the check are reported as well.
    aplicativo_.atendeuOutraInterface();
    return plataforma::chamadaDoUsuario(aplicativo_.conexao(), chamada);
}

void ControleDBus::Ligar(qlonglong segundos, const QDBusMessage& chamada) {
    if (!chamadaDoUsuario(chamada)) return;
    // A text from the callback is the reason for refusing and ends the call; nothing means the
    // request was taken. ligar, desligar and alternar are called without testing that they are
    // set, here and in acionar, so whoever fills PedidosDeControle must provide them. The other
    // requests are tested through atende.
    if (auto recusa = pedidos_.ligar(segundos)) {
        recusar(chamada, QDBusError::InvalidArgs, QString::fromStdString(*recusa));
        return;
    }
    responderComATrava(chamada, true);
}

void ControleDBus::responderComATrava(const QDBusMessage& chamada, bool pedeAcordado) {
    // A session the system does not hold is no success, and a caller that reads the situation
    // next must find what it asked for: the answer waits for the lock's, which reaches publicar
    // with the redraw it causes (at once, when it came at once).
    chamada.setDelayedReply(true);
    esperando_.push_back({chamada, pedeAcordado});
    responderAsEsperas();
}

void ControleDBus::responderAsEsperas() {
    // Without a travaEmEspera callback the lock counts as settled, and calls are answered straight
    // away.
    if (esperando_.empty() || (pedidos_.travaEmEspera && pedidos_.travaEmEspera())) return;
    // The queue is emptied before the first answer is sent, so each call is answered once.
    const auto chamadas = std::exchange(esperando_, {});
    QDBusConnection conexao(aplicativo_.conexao());
    for (const auto& [c, pedeAcordado] : chamadas) {
        // Below the battery level what asks for the machine awake is taken and holds nothing.
        const bool recusada = situacao_.falhou || (pedeAcordado && situacao_.bateriaBaixa);
        conexao.send(recusada ? c.createErrorReply(QString::fromLatin1(erroDaTrava), QString::fromStdString(situacao_.texto))
                              : c.createReply());
    }
}

void ControleDBus::Desligar(const QDBusMessage& chamada) {
    if (!chamadaDoUsuario(chamada)) return;
    pedidos_.desligar();
    responderComATrava(chamada);
}

void ControleDBus::Alternar(const QDBusMessage& chamada) {
    if (!chamadaDoUsuario(chamada)) return;
    pedidos_.alternar();
    responderComATrava(chamada, true);
}

// False means the call has been dealt with and the slot must simply return. The caller check comes
// first, so a program that fails it is not told which requests this copy takes.
bool ControleDBus::atende(bool temPedido, const QDBusMessage& chamada) {
    if (!chamadaDoUsuario(chamada)) return false;
    if (!temPedido) recusar(chamada, QDBusError::NotSupported, QStringLiteral("this copy does not take that request"));
    return temPedido;
}

void ControleDBus::LigarAte(qlonglong fimEmMs, const QDBusMessage& chamada) {
    if (!atende(bool(pedidos_.ligarAte), chamada)) return;
    if (auto recusa = pedidos_.ligarAte(fimEmMs)) {
        recusar(chamada, QDBusError::InvalidArgs, QString::fromStdString(*recusa));
        return;
    }
    responderComATrava(chamada, true);
}

void ControleDBus::LigarAteAHora(int hora, int minuto, const QDBusMessage& chamada) {
    if (!atende(bool(pedidos_.ligarAteAHora), chamada)) return;
    if (auto recusa = pedidos_.ligarAteAHora(hora, minuto)) {
        recusar(chamada, QDBusError::InvalidArgs, QString::fromStdString(*recusa));
        return;
    }
    responderComATrava(chamada, true);
}

void ControleDBus::Segurar(const QString& nome, const QString& modo, const QDBusMessage& chamada) {
    // Both callbacks are required: a hold that could not be let go again is not accepted.
    if (!atende(pedidos_.segurar && pedidos_.soltar, chamada)) return;
    // The sender's unique name, such as ":1.42", is filled in by the bus and not by the caller. It
    // is the key of the hold: Soltar and the watcher's signal pass the same string to
    // pedidos_.soltar.
    const QString dono = chamada.service();
    if (dono.isEmpty()) {
        recusar(chamada, QDBusError::AccessDenied, QStringLiteral("a hold needs a caller on the bus"));
        return;
    }
    if (auto recusa = pedidos_.segurar(dono.toStdString(), nome.toStdString(), modo.toStdString())) {
        recusar(chamada, QDBusError::InvalidArgs, QString::fromStdString(*recusa));
        return;
    }
    // Added only after the request was accepted, so a refused one leaves no watch behind.
    donos_.addWatchedService(dono);
    // It may have left before the watch began: then nothing would ever tell.
    const auto ainda = QDBusConnection(aplicativo_.conexao()).interface()->isServiceRegistered(dono);
    // Only a definite "not registered" undoes the hold; a failed query proves nothing and leaves
    // it in place. There is nobody left to answer, hence the plain return.
    if (ainda.isValid() && !ainda.value()) {
        donos_.removeWatchedService(dono);
        pedidos_.soltar(dono.toStdString());
        return;
    }
    responderComATrava(chamada, true);
}

void ControleDBus::Soltar(const QDBusMessage& chamada) {
    if (!atende(bool(pedidos_.soltar), chamada)) return;
    const QString dono = chamada.service();
    // The watch goes first, so a caller that leaves right after this is not released a second time
    // by the watcher.
    donos_.removeWatchedService(dono);
    pedidos_.soltar(dono.toStdString());
    responderComATrava(chamada);
}

void ControleDBus::DefinirBateriaMinima(int nivel, const QDBusMessage& chamada) {
    if (!atende(bool(pedidos_.definirBateriaMinima), chamada)) return;
    if (auto recusa = pedidos_.definirBateriaMinima(nivel)) {
        recusar(chamada, QDBusError::InvalidArgs, QString::fromStdString(*recusa));
        return;
    }
    // Not a request to stay awake: a new level that lies above the present charge still gets a
    // success, unless falhou is set.
    responderComATrava(chamada);
}

// Returns the reason for a refusal, or nothing when the action was taken. Unlike the slots it does
// not wait for the lock, so a lock refused later shows only in the published situation.
std::optional<QString> ControleDBus::acionar(const QString& nome, const QVariantList& parametro) {
    const auto semParametro = [&]() -> std::optional<QString> {
        if (parametro.isEmpty()) return std::nullopt;
        return QStringLiteral("the action \"%1\" takes no parameter").arg(nome);
    };
    if (nome == QLatin1String(acaoLigar)) {
        if (parametro.size() > 1) return QStringLiteral("the action \"ligar\" takes at most one parameter");
        // With no parameter the callback gets 0, the value for a session without an end.
        long long segundos = 0;
        if (!parametro.isEmpty()) {
            const auto lido = segundosDe(parametro.front());
            if (!lido) return QStringLiteral("the action \"ligar\" takes a whole number of seconds");
            segundos = *lido;
        }
        if (auto recusa = pedidos_.ligar(segundos)) return QString::fromStdString(*recusa);
        return std::nullopt;
    }
    if (nome == QLatin1String(acaoLigar30Min)) {
        if (auto recusa = semParametro()) return recusa;
        // 30 * 60 is 1800 seconds, in the same unit that Ligar takes.
        if (auto recusa = pedidos_.ligar(30 * 60)) return QString::fromStdString(*recusa);
        return std::nullopt;
    }
    if (nome == QLatin1String(acaoDesligar) || nome == QLatin1String(acaoAlternar)) {
        if (auto recusa = semParametro()) return recusa;
        if (nome == QLatin1String(acaoDesligar)) {
            pedidos_.desligar();
        } else {
            pedidos_.alternar();
        }
        return std::nullopt;
    }
    return QStringLiteral("no action named \"%1\"").arg(nome);
}

}  // namespace plataforma
