// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QObject>

#include "plataforma/despertar.hpp"

namespace plataforma {

// systemd-logind's PrepareForSleep(false) on the system bus. Without logind nothing is ever
// reported, and everything else still works.
class DespertarLogind : public QObject, public Despertar {
    Q_OBJECT
public:
    explicit DespertarLogind(QDBusConnection sistema, QObject* pai = nullptr);

    void aoAcordar(std::function<void()> callback) override;

private slots:
    void prepararParaDormir(bool vaiDormir);

private:
    std::function<void()> callback_;
};

}  // namespace plataforma
