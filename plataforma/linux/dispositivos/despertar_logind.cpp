// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/despertar_logind.hpp"

namespace plataforma {

DespertarLogind::DespertarLogind(QDBusConnection sistema, QObject* pai) : QObject(pai) {
    // Only logind itself may say the machine woke: the sender is its well-known name.
    sistema.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                    QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                    SLOT(prepararParaDormir(bool)));
}

void DespertarLogind::aoAcordar(std::function<void()> callback) { callback_ = std::move(callback); }

void DespertarLogind::prepararParaDormir(bool vaiDormir) {
    if (!vaiDormir && callback_) callback_();
}

}  // namespace plataforma
