// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace plataforma {

// One entry of the user manager's GetUnitProcesses answer, a(sus).
struct ProcessoDaUnidade {
    QString cgroup;
    uint pid = 0;
    QString comando;
};
QDBusArgument& operator<<(QDBusArgument& argumento, const ProcessoDaUnidade& p);
const QDBusArgument& operator>>(const QDBusArgument& argumento, ProcessoDaUnidade& p);

// Application starts as the user's systemd manager (org.freedesktop.systemd1 on the session bus)
// sees them: a unit of an app ("app-….scope", "app-….service") that appears (UnitNew) or whose job
// ends (JobRemoved, after which the processes of a scope or a started service are in it). For each,
// the manager is asked which processes the unit holds, and `aoIniciar` gets their pids (none when
// it would not say). Other units are ignored. Subscribed to the manager's signals while it lives;
// a bus without the manager simply never reports. Main thread only; delete with deleteLater.
class VigiaDeUnidades : public QObject {
    Q_OBJECT
public:
    VigiaDeUnidades(QDBusConnection barramento, std::function<void(const std::vector<std::int64_t>&)> aoIniciar);
    ~VigiaDeUnidades() override;
    VigiaDeUnidades(const VigiaDeUnidades&) = delete;
    VigiaDeUnidades& operator=(const VigiaDeUnidades&) = delete;

    // Ends the subscription now; nothing is reported after this, even for answers under way.
    void desligar();

    static constexpr const char* servico = "org.freedesktop.systemd1";
    static constexpr const char* caminho = "/org/freedesktop/systemd1";
    static constexpr const char* interface = "org.freedesktop.systemd1.Manager";

private slots:
    void unidadeNova(const QDBusMessage& sinal);
    void trabalhoTerminado(const QDBusMessage& sinal);

private:
    void perguntar(const QString& unidade);
    void ligarSinais(bool ligar);

    QDBusConnection barramento_;
    std::function<void(const std::vector<std::int64_t>&)> aoIniciar_;
    bool ligado_ = false;
};

}  // namespace plataforma

Q_DECLARE_METATYPE(plataforma::ProcessoDaUnidade)
