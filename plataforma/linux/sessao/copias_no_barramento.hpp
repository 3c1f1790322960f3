// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <filesystem>
#include <memory>

#include "plataforma/copias_da_sessao.hpp"

class QEventLoop;

namespace plataforma {

// The copies of this login session on its session bus. The running copy owns `nome` (the bundle
// identifier); what it is comes from the bus daemon, which knows the pid and the user behind
// every connection, and from /proc/PID/exe: nothing the owner says about itself is believed.
// The owner is pinned by a pidfd opened after the bus named its pid and before the bus was asked
// again whether it still owns the name. Reopening is org.freedesktop.Application.Activate at the
// path made from the name; "quit" is SIGTERM, "force" SIGKILL.
class CopiasNoBarramento : public QObject, public CopiasDaSessao {
    Q_OBJECT
public:
    CopiasNoBarramento(QDBusConnection conexao, QString nome, std::filesystem::path proc = "/proc");
    ~CopiasNoBarramento() override;

    Pedido pedirNome() override;
    std::unique_ptr<DonoDoNome> dono() override;
    bool esperar(const std::function<bool()>& pronto, double segundos) override;
    // This process was asked to quit: the wait under way ends now, and every later one at once.
    void interromper();
    bool interrompido() const { return interrompido_; }

    // The name's owner as the bus last said (empty: none).
    const QString& donoAtual() const { return donoAtual_; }
    const QDBusConnection& conexao() const { return conexao_; }
    const QString& nome() const { return nome_; }

signals:
    // Something a wait may be waiting for happened.
    void mudou();

private slots:
    void donoMudou(const QString& nome, const QString& antigo, const QString& novo);

private:
    QDBusConnection conexao_;
    QString nome_;
    std::filesystem::path proc_;
    QString donoAtual_;
    QEventLoop* laco_ = nullptr;
    bool interrompido_ = false;
};

}  // namespace plataforma
