// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "plataforma/centro_de_avisos.hpp"

class QDBusMessage;

namespace plataforma {

// The desktop's notification server (org.freedesktop.Notifications) as the application's
// notification centre. Lives on the main thread; every bus call is asynchronous.
//
// There is no per-application permission on this bus: a server that answers is taken as
// permission, no server at all as refusal. The desktop has no "frontmost application" either,
// so the delegate's presentation call is never made.
class CentroDeAvisosFreedesktop : public QObject, public CentroDeAvisos {
    Q_OBJECT

public:
    // `icone`: an absolute file path (sent as a file URI) or an icon-theme name.
    // `entradaDeDesktop`: the desktop-entry hint; empty for none.
    CentroDeAvisosFreedesktop(QDBusConnection barramento, QString nomeDoApp, QString icone,
                              QString entradaDeDesktop, QObject* pai = nullptr);
    ~CentroDeAvisosFreedesktop() override;

    void definirDelegado(Delegado delegado) override;
    void definirCategorias(std::vector<CategoriaDeAviso> categorias) override;
    void obterEstadoDaAutorizacao(std::function<void(EstadoDaAutorizacao)> resposta) override;
    void pedirAutorizacao(unsigned opcoes, std::function<void(bool)> resposta) override;
    void adicionar(const PedidoDeAviso& pedido) override;

private slots:
    void aoInvocarAcao(const QDBusMessage& mensagem);
    void aoFechar(const QDBusMessage& mensagem);

private:
    // A notification the server still shows, by the server's id.
    struct Postado {
        std::string identificador;
        InfoDoUsuario infoDoUsuario;
        QStringList acoes;  // the action keys we offered
    };

    void perguntarCapacidades(std::function<void(bool respondeu)> resposta);
    void perguntarDono();
    void trocarDono(const QString& novo);
    // Only the name's current owner speaks for the notification server.
    bool doServidor(const QDBusMessage& mensagem) const;

    QDBusConnection barramento_;
    QString nomeDoApp_;
    QString icone_;
    QString entradaDeDesktop_;
    QDBusServiceWatcher vigia_;
    QString dono_;  // the unique name owning the server's name; empty when none
    unsigned trocasDeDono_ = 0;
    std::optional<bool> mostraAcoes_;  // unknown until the server first answers
    std::vector<CategoriaDeAviso> categorias_;
    std::map<uint, Postado> postados_;
    Delegado delegado_;
};

}  // namespace plataforma
