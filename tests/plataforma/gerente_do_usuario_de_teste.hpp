// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QObject>
#include <map>
#include <string>
#include <vector>

#include "plataforma/linux/aplicativos/vigia_de_unidades.hpp"

// A stand-in for the user's systemd manager on a private bus: org.freedesktop.systemd1 with the
// part of its Manager interface that application watchers use. It records the calls it gets,
// answers GetUnitProcesses from `unidades` (an unknown unit is the manager's NoSuchUnit error),
// and sends UnitNew and JobRemoved when told. Lives on the thread that made it.
class GerenteDoUsuarioDeTeste : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")
public:
    explicit GerenteDoUsuarioDeTeste(QDBusConnection conexao) : conexao_(std::move(conexao)) {
        qDBusRegisterMetaType<plataforma::ProcessoDaUnidade>();
        qDBusRegisterMetaType<QList<plataforma::ProcessoDaUnidade>>();
        conexao_.registerObject(QStringLiteral("/org/freedesktop/systemd1"), this, QDBusConnection::ExportAllSlots);
        conexao_.registerService(QStringLiteral("org.freedesktop.systemd1"));
    }

    // The processes of each unit, as GetUnitProcesses tells them.
    std::map<QString, std::vector<uint>> unidades;
    // "Subscribe", "Unsubscribe", "GetUnitProcesses <unit>", in the order they came.
    std::vector<std::string> chamadas;

    void unidadeNova(const QString& unidade) {
        auto sinal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/systemd1"),
                                                QStringLiteral("org.freedesktop.systemd1.Manager"),
                                                QStringLiteral("UnitNew"));
        sinal << unidade << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/unit/x")));
        conexao_.send(sinal);
    }
    void trabalhoTerminado(const QString& unidade) {
        auto sinal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/systemd1"),
                                                QStringLiteral("org.freedesktop.systemd1.Manager"),
                                                QStringLiteral("JobRemoved"));
        const uint trabalho = ++trabalhos_;
        sinal << trabalho
              << QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/%1").arg(trabalho)))
              << unidade << QStringLiteral("done");
        conexao_.send(sinal);
    }
    int perguntasSobre(const QString& unidade) const {
        int n = 0;
        for (const auto& c : chamadas) n += c == "GetUnitProcesses " + unidade.toStdString();
        return n;
    }

public slots:
    void Subscribe() { chamadas.push_back("Subscribe"); }
    void Unsubscribe() { chamadas.push_back("Unsubscribe"); }
    QList<plataforma::ProcessoDaUnidade> GetUnitProcesses(const QString& unidade) {
        chamadas.push_back("GetUnitProcesses " + unidade.toStdString());
        QList<plataforma::ProcessoDaUnidade> lista;
        const auto it = unidades.find(unidade);
        if (it == unidades.end()) {
            sendErrorReply(QStringLiteral("org.freedesktop.systemd1.NoSuchUnit"),
                           QStringLiteral("Unit %1 not loaded.").arg(unidade));
            return lista;
        }
        for (const uint pid : it->second) {
            lista.push_back({QStringLiteral("/app.slice/") + unidade, pid, QStringLiteral("programa")});
        }
        return lista;
    }

private:
    QDBusConnection conexao_;
    unsigned trabalhos_ = 0;
};
