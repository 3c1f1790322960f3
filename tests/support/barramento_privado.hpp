// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A dbus-daemon of the test's own, with no service files, so nothing real is ever activated
// and nothing on the user's buses is touched. It ends with the object.
class BarramentoPrivado {
public:
    BarramentoPrivado();
    // The same, activating the services of the activation files in that folder (the test's own).
    explicit BarramentoPrivado(const QString& pastaDeServicos);
    // The same, open to every user of the machine (as a bus shared between users is): its
    // socket is reachable by all and its policy lets them connect.
    BarramentoPrivado(const QString& pastaDeServicos, bool deTodosOsUsuarios);
    ~BarramentoPrivado();
    BarramentoPrivado(const BarramentoPrivado&) = delete;
    BarramentoPrivado& operator=(const BarramentoPrivado&) = delete;

    // The bus's address, for QDBusConnection::connectToBus or DBUS_SESSION_BUS_ADDRESS.
    const QString& endereco() const { return endereco_; }
    // A new named connection to this bus; every call gives a connection of its own.
    class QDBusConnection conectar(const QString& nome) const;

private:
    QTemporaryDir pasta_;
    std::unique_ptr<QProcess> daemon_;
    QString endereco_;
};
