// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/plataforma/pares_sni.hpp"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <stdexcept>

// Plays both desktop roles over real D-Bus connections, each opened under a name in the
// constructor and closed by that name in the destructor. The watcher records each registration it
// accepts along with its caller, then announces it by signal. The host sends its property reads
// and its synchronising ping through chamar, which reports a missing answer as an error message
// that the readers turn into an empty value. Signals flow into a GravadorDeSinais once ouvir has
// connected it, and sincronizar flushes those still on their way.
WatcherDeTeste::WatcherDeTeste(const BarramentoPrivado& barramento, QString nomeDaConexao)
    : nomeDaConexao_(std::move(nomeDaConexao)), conexao_(barramento.conectar(nomeDaConexao_)) {
    if (!conexao_.isConnected()) throw std::runtime_error("the test watcher cannot reach the bus");
    // Exported before the name is claimed, so a client that reacts to the name appearing already
    // finds the object.
    conexao_.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties |
                                QDBusConnection::ExportAllSignals);
    if (!conexao_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")))
        throw std::runtime_error("the watcher name is taken");
}

WatcherDeTeste::~WatcherDeTeste() {
    conexao_.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    // QDBusConnection is a shared handle: the member must let go of it first, or the connection
    // would outlive disconnectFromBus and keep its bus name.
    conexao_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(nomeDaConexao_);
}

QStringList WatcherDeTeste::RegisteredStatusNotifierItems() const {
    QStringList lista;
    for (const auto& r : registros) lista << r.servico;
    return lista;
}

void WatcherDeTeste::RegisterStatusNotifierItem(const QString& service) {
    if (recusar) {
        sendErrorReply(QDBusError::AccessDenied, QStringLiteral("not today"));
        return;
    }
    // message() has a caller only while the slot serves a D-Bus call. Registering twice adds two
    // entries.
    registros.push_back({service, message().service()});
    emit StatusNotifierItemRegistered(service);
}

void WatcherDeTeste::RegisterStatusNotifierHost(const QString&) {}

std::vector<QString> GravadorDeSinais::nomes() const {
    std::vector<QString> n;
    for (const auto& s : sinais) n.push_back(s.nome);
    return n;
}

// Taking the raw message lets one slot receive signals of any signature.
void GravadorDeSinais::receber(const QDBusMessage& mensagem) {
    sinais.push_back({mensagem.member(), mensagem.arguments()});
}

HostDeTeste::HostDeTeste(const BarramentoPrivado& barramento, QString nomeDaConexao)
    : nomeDaConexao_(std::move(nomeDaConexao)), conexao_(barramento.conectar(nomeDaConexao_)) {
    if (!conexao_.isConnected()) throw std::runtime_error("the test host cannot reach the bus");
}

HostDeTeste::~HostDeTeste() {
    conexao_ = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(nomeDaConexao_);
}

QDBusMessage HostDeTeste::chamar(const QString& servico, const QString& caminho, const QString& interface,
                                 const QString& metodo, const QVariantList& argumentos) {
    QDBusMessage chamada = QDBusMessage::createMethodCall(servico, caminho, interface, metodo);
    chamada.setArguments(argumentos);
    // The item often lives on this thread: the answer is waited for on a loop of its own, which
    // a timer of its own ends too, so a reply that never comes fails the call instead of hanging it.
    QDBusPendingCallWatcher espera(conexao_.asyncCall(chamada, 5000));
    if (!espera.isFinished()) {
        QEventLoop laco;
        QObject::connect(&espera, &QDBusPendingCallWatcher::finished, &laco, &QEventLoop::quit);
        QTimer limite;
        limite.setSingleShot(true);
        QObject::connect(&limite, &QTimer::timeout, &laco, &QEventLoop::quit);
        // Longer than the call's own 5000 ms, so D-Bus's timeout error normally arrives first and
        // this timer is the backstop.
        limite.start(6000);
        laco.exec();
    }
    if (!espera.isFinished())
        return QDBusMessage::createError(QDBusError::Timeout, QStringLiteral("no answer to %1").arg(metodo));
    return espera.reply();
}

QVariantMap HostDeTeste::todas(const QString& servico, const QString& caminho, const QString& interface) {
    const QDBusMessage r = chamar(servico, caminho, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("GetAll"), {interface});
    // A failed call and an object without properties both give an empty map.
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
    return qdbus_cast<QVariantMap>(r.arguments().at(0));
}

QVariant HostDeTeste::uma(const QString& servico, const QString& caminho, const QString& interface,
                          const QString& nome) {
    const QDBusMessage r = chamar(servico, caminho, QStringLiteral("org.freedesktop.DBus.Properties"),
                                  QStringLiteral("Get"), {interface, nome});
    if (r.type() != QDBusMessage::ReplyMessage || r.arguments().isEmpty()) return {};
    // Get wraps its result in a D-Bus variant, which is removed here so callers see the plain
    // value.
    return qvariant_cast<QDBusVariant>(r.arguments().at(0)).variant();
}

void HostDeTeste::ouvir(const QString& servico, const QString& caminho, const QString& interface,
                        GravadorDeSinais& gravador) {
    // The empty signal name matches every signal of the interface.
    if (!conexao_.connect(servico, caminho, interface, QString(), &gravador, SLOT(receber(QDBusMessage))))
        throw std::runtime_error("cannot listen to the item's signals");
}

void HostDeTeste::sincronizar(const QString& servico) {
    // Signals an object of this thread sends from the event loop go out first.
    QCoreApplication::processEvents();
    // The bus keeps the order of messages between two connections, so the Ping's reply arrives
    // behind the signals sent before it. Even an error reply goes unreported.
    chamar(servico, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"));
    QCoreApplication::processEvents();
}

// Gives an empty string when nobody owns the name.
QString HostDeTeste::donoDe(const QString& nome) { return conexao_.interface()->serviceOwner(nome).value(); }
