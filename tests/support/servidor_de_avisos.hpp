// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

// A notification server (org.freedesktop.Notifications) on a test bus that shows nothing and
// keeps every call, in order. Signals are sent only when the test asks.
class ServidorDeAvisos : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Notificacao {
        uint id;
        QString app;
        uint substitui;
        QString icone;
        QString titulo;
        QString corpo;
        QStringList acoes;
        QVariantMap dicas;
        int expira;
    };

    explicit ServidorDeAvisos(QDBusConnection conexao, QStringList capacidades = {"actions", "body", "sound"});
    ~ServidorDeAvisos() override;

    // Takes the server's name on the bus; false when it could not.
    bool abrir();

    // Every method called, by name, in the order they came.
    const QStringList& metodos() const { return metodos_; }
    const std::vector<Notificacao>& notificacoes() const { return notificacoes_; }
    QString nomeUnico() const { return conexao_.baseService(); }

    void invocarAcao(uint id, const QString& chave) { emitirAcao(conexao_, id, chave); }
    void fechar(uint id, uint motivo = 2);
    // The same signal, sent by whichever connection is given.
    static void emitirAcao(QDBusConnection conexao, uint id, const QString& chave);

public slots:
    uint Notify(const QString& app, uint substitui, const QString& icone, const QString& titulo,
                const QString& corpo, const QStringList& acoes, const QVariantMap& dicas, int expira);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QDBusConnection conexao_;
    QStringList capacidades_;
    bool aberto_ = false;
    uint proximo_ = 1;
    QStringList metodos_;
    std::vector<Notificacao> notificacoes_;
};
