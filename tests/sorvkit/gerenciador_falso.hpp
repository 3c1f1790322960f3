// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

// A file manager on a private bus: org.freedesktop.FileManager1 that only notes what it was
// asked to show.
class GerenciadorFalso : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit GerenciadorFalso(QDBusConnection conexao) : conexao_(std::move(conexao)) {
        conexao_.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), this,
                                QDBusConnection::ExportAllSlots);
        conexao_.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }

    QList<QStringList> mostrados;
    QStringList inicios;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        mostrados.append(uris);
        inicios.append(startupId);
    }

private:
    QDBusConnection conexao_;
};
