// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/cliente_de_controle_dbus.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include "plataforma/linux/aplicativo_freedesktop.hpp"
#include "plataforma/linux/controle_dbus.hpp"

namespace plataforma {

namespace {

// Talks to the application's control object over the session bus, blocking the caller until each
// answer comes. Requests go through pedir, which launches the executable and waits in esperarONome
// when the bus knows no way to start the service. situacao reads all the properties in one call.
// seguir starts from such a reading, merges later change signals into it with the same aplicar,
// and reports each result from a local event loop until the copy leaves the bus or the connection
// drops.
constexpr const char* erroDaTravaRecusada = ControleDbus::erroDaTrava;
const QString interfaceDoControle = QStringLiteral("com.sorvane.nembra.Controle");
const QString propriedades = QStringLiteral("org.freedesktop.DBus.Properties");
// A start under a slow machine's load: the bus's own activation limit is 25 s.
constexpr int limiteDoInicioMs = 30000;

// Merges rather than replaces: a field whose key is absent keeps its value, and unknown keys are
// ignored. A map holding only Acordado changes s.acordado and leaves the rest of s alone.
void aplicar(SituacaoDeControle& s, const QVariantMap& valores) {
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        QVariant v = it.value();
        // A value still wrapped in QDBusVariant would convert to false, 0 or empty text below, so
        // it is unwrapped first.
        if (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
        if (it.key() == QLatin1String("Acordado")) s.acordado = v.toBool();
        if (it.key() == QLatin1String("Falhou")) s.falhou = v.toBool();
        if (it.key() == QLatin1String("Fim")) s.fimEmMs = v.toLongLong();
        if (it.key() == QLatin1String("Motivo")) s.motivo = v.toString().toStdString();
        if (it.key() == QLatin1String("Modo")) s.modo = v.toString().toStdString();
        if (it.key() == QLatin1String("Texto")) s.texto = v.toString().toStdString();
    }
}

// Receives the running copy's PropertiesChanged.
class Ouvinte : public QObject {
    Q_OBJECT
public:
    std::function<void(const QVariantMap&)> aoMudar;

public slots:
    void mudou(const QString& interface, const QVariantMap& valores, const QStringList& invalidados) {
        (void)invalidados;
        // PropertiesChanged is one signal shared by whatever interfaces the object has, so the
        // first argument tells whose properties these are.
        if (interface == interfaceDoControle && aoMudar) aoMudar(valores);
    }
};

}  // namespace

ClienteDeControleDbus::ClienteDeControleDbus(QDBusConnection conexao, QString nome, std::filesystem::path executavel)
    : conexao_(std::move(conexao)),
      nome_(std::move(nome)),
      caminho_(AplicativoFreedesktop::caminhoDoObjeto(nome_)),
      executavel_(std::move(executavel)) {}

// A lookup that itself fails counts as not running.
bool ClienteDeControleDbus::rodando() {
    if (!conexao_.isConnected()) return false;
    const auto dono = conexao_.interface()->isServiceRegistered(nome_);
    return dono.isValid() && dono.value();
}

bool ClienteDeControleDbus::esperarONome(int limiteMs) {
    QDBusServiceWatcher vigia(nome_, conexao_, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop laco;
    QObject::connect(&vigia, &QDBusServiceWatcher::serviceRegistered, &laco, &QEventLoop::quit);
    // With laco as its context, the timer dies with it when the function returns early.
    QTimer::singleShot(limiteMs, &laco, &QEventLoop::quit);
    // It may have come before the watch began.
    if (rodando()) return true;
    // Ends on registration or on the time limit; the fresh lookup below tells the two apart.
    laco.exec();
    return rodando();
}

// Returns nothing on success. The flag in a failure is true only when the application refused with
// the lock error.
std::optional<FalhaDoPedido> ClienteDeControleDbus::pedir(const QString& metodo, const QVariantList& argumentos) {
    if (!conexao_.isConnected()) return FalhaDoPedido{false, "no session bus"};
    auto chamada = QDBusMessage::createMethodCall(nome_, caminho_, interfaceDoControle, metodo);
    chamada.setArguments(argumentos);
    chamada.setAutoStartService(true);
    // Waiting 30 s, past the bus's own 25 s, lets a failed activation come back as the bus's error
    // instead of a local timeout.
    QDBusMessage resposta = conexao_.call(chamada, QDBus::Block, limiteDoInicioMs);
    // This error means nobody received the request, so sending it again below cannot carry it out
    // twice. After another error, such as a timeout, a repeated Alternar could undo the first.
    if (resposta.type() == QDBusMessage::ErrorMessage &&
        resposta.errorName() == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") && !executavel_.empty()) {
        // No activation file: start the bundle ourselves, detached, as a desktop would.
        if (!QProcess::startDetached(QString::fromStdString(executavel_.string()), {})) {
            return FalhaDoPedido{false, "could not start " + executavel_.string()};
        }
        if (!esperarONome(limiteDoInicioMs)) {
            return FalhaDoPedido{false, executavel_.string() + " did not come up on the session bus"};
        }
        resposta = conexao_.call(chamada, QDBus::Block, limiteDoInicioMs);
    }
    if (resposta.type() == QDBusMessage::ErrorMessage) {
        return FalhaDoPedido{resposta.errorName() == QLatin1String(erroDaTravaRecusada),
                             resposta.errorMessage().toStdString()};
    }
    return std::nullopt;
}

std::optional<FalhaDoPedido> ClienteDeControleDbus::ligar(long long segundos) {
    return pedir(QStringLiteral("Ligar"), {QVariant::fromValue(static_cast<qlonglong>(segundos))});
}
std::optional<std::string> ClienteDeControleDbus::desligar() {
    if (auto falha = pedir(QStringLiteral("Desligar"), {})) return falha->texto;
    return std::nullopt;
}
std::optional<std::string> ClienteDeControleDbus::alternar() {
    if (auto falha = pedir(QStringLiteral("Alternar"), {})) return falha->texto;
    return std::nullopt;
}

std::optional<SituacaoDeControle> ClienteDeControleDbus::situacao(std::string& erro) {
    auto chamada = QDBusMessage::createMethodCall(nome_, caminho_, propriedades, QStringLiteral("GetAll"));
    chamada << interfaceDoControle;
    // Messages ask for activation by default, so without this a mere reading could start the
    // application.
    chamada.setAutoStartService(false);
    const QDBusMessage resposta = conexao_.call(chamada, QDBus::Block, 10000);
    if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().isEmpty()) {
        erro = resposta.errorMessage().toStdString();
        return std::nullopt;
    }
    SituacaoDeControle s;
    // The a{sv} reply arrives still marshalled as a QDBusArgument, which qdbus_cast turns into the
    // map.
    aplicar(s, qdbus_cast<QVariantMap>(resposta.arguments().front()));
    return s;
}

// Blocks for as long as the copy is followed. True means that the first reading succeeded and
// aoMudar ran at least once, false that following never began; erro then says why.
bool ClienteDeControleDbus::seguir(const std::function<void(const SituacaoDeControle&)>& aoMudar, std::string& erro) {
    const QString dono = conexao_.isConnected() ? conexao_.interface()->serviceOwner(nome_).value() : QString();
    if (dono.isEmpty()) {
        erro = "not running";
        return false;
    }
    QEventLoop laco;
    SituacaoDeControle atual;
    Ouvinte ouvinte;
    // A signal may carry only the properties that changed; atual accumulates them so that aoMudar
    // gets the whole situation each time.
    ouvinte.aoMudar = [&](const QVariantMap& valores) {
        aplicar(atual, valores);
        aoMudar(atual);
    };
    // Signals of this copy only (its unique name), listened to before the first reading so that
    // no change falls between them.
    if (!conexao_.connect(dono, caminho_, propriedades, QStringLiteral("PropertiesChanged"), &ouvinte,
                          SLOT(mudou(QString, QVariantMap, QStringList)))) {
        erro = conexao_.lastError().message().toStdString();
        return false;
    }
    // Watches the unique name, so a restarted copy, which gets another one, ends the following
    // instead of being mistaken for this copy.
    QDBusServiceWatcher vigia(dono, conexao_, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&vigia, &QDBusServiceWatcher::serviceUnregistered, &laco, &QEventLoop::quit);
    // The bus itself going away leaves no signal: look now and then.
    QTimer bus;
    QObject::connect(&bus, &QTimer::timeout, &laco, [&] {
        if (!conexao_.isConnected()) laco.quit();
    });
    bus.start(1000);

    // This call blocks without running an event loop, so signals caught meanwhile reach ouvinte
    // only once laco runs, after atual has been filled.
    const auto primeira = situacao(erro);
    if (primeira) {
        atual = *primeira;
        aoMudar(atual);
        // A copy gone before vigia began watching gives no unregistration signal, and laco would
        // have nothing to end it while the bus stays up.
        if (rodando()) laco.exec();
    }
    conexao_.disconnect(dono, caminho_, propriedades, QStringLiteral("PropertiesChanged"), &ouvinte,
                        SLOT(mudou(QString, QVariantMap, QStringList)));
    return primeira.has_value();
}

}  // namespace plataforma

#include "cliente_de_controle_dbus.moc"
