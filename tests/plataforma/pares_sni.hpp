// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <vector>

#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"

// Test stand-ins for the desktop side of StatusNotifierItem: the watcher items register with,
// and a host that reads items and their menus the way a panel does. Both live on the test's
// thread, each on a connection of its own; the host's calls keep the event loop running while
// they wait, so the item, on the same thread, can answer.

// org.kde.StatusNotifierWatcher at /StatusNotifierWatcher. Leaves the bus when destroyed.
class WatcherDeTeste : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
public:
    WatcherDeTeste(const BarramentoPrivado& barramento, QString nomeDaConexao);
    ~WatcherDeTeste() override;

    struct Registro {
        QString servico;    // what the item passed
        QString remetente;  // the unique name that called
    };
    std::vector<Registro> registros;
    bool recusar = false;

    QStringList RegisteredStatusNotifierItems() const;
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public slots:
    void RegisterStatusNotifierItem(const QString& service);
    void RegisterStatusNotifierHost(const QString& service);

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QString nomeDaConexao_;
    QDBusConnection conexao_;
};

// Every signal a connection received from one sender, in order.
class GravadorDeSinais : public QObject {
    Q_OBJECT
public:
    struct Sinal {
        QString nome;
        QVariantList argumentos;
    };
    std::vector<Sinal> sinais;
    std::vector<QString> nomes() const;

public slots:
    void receber(const QDBusMessage& mensagem);
};

// A panel: reads items and calls them.
class HostDeTeste {
public:
    HostDeTeste(const BarramentoPrivado& barramento, QString nomeDaConexao);
    ~HostDeTeste();

    QDBusConnection& conexao() { return conexao_; }
    // A call that waits for its answer with the event loop running.
    QDBusMessage chamar(const QString& servico, const QString& caminho, const QString& interface,
                        const QString& metodo, const QVariantList& argumentos = {});
    QVariantMap todas(const QString& servico, const QString& caminho, const QString& interface);
    QVariant uma(const QString& servico, const QString& caminho, const QString& interface, const QString& nome);
    // Records the signals of `interface` sent by `servico` at `caminho`.
    void ouvir(const QString& servico, const QString& caminho, const QString& interface, GravadorDeSinais& gravador);
    // Returns once every signal `servico` sent before the call has reached us.
    void sincronizar(const QString& servico);
    QString donoDe(const QString& nome);

private:
    QString nomeDaConexao_;
    QDBusConnection conexao_;
};
