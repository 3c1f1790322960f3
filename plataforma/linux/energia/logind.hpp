// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <QTimer>
#include <memory>

#include "plataforma/linux/energia/segurador.hpp"

namespace plataforma::energia {

// systemd-logind's block inhibitor locks, on the system bus. "sleep" stops suspend and
// hibernation, "idle" the idle actions of logind and of the desktops that ask it (swayidle,
// KDE).
class Logind final : public Segurador {
public:
    static const QString servico;

    // `oQue` as logind takes it ("sleep", "idle:sleep").
    Logind(Contexto contexto, QString oQue);
    ~Logind() override { soltar(); }

    // Inhibit(oQue, "block"): the lock lasts while its descriptor is open. It counts once
    // ListInhibitors lists it (our process, what, block); it is lost when logind closes the other
    // end, or no longer lists it after a restart.
    void pedir(AoSegurar aoSegurar, AoPerder aoPerder) override;
    bool conferido() const override { return true; }

private:
    void devolver() override;
    void conferir();

    QString oQue_;
    QDBusUnixFileDescriptor trava_;
    std::unique_ptr<QSocketNotifier> fechou_;
    bool segura_ = false;
    AoSegurar aoSegurar_;
    AoPerder aoPerder_;
};

}  // namespace plataforma::energia
