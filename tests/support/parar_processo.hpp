// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>

#include <QProcess>

// Stops `p` the normal way (SIGTERM), then for good; whether it ended by itself.
inline bool parar(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return true;
    ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
    if (p.waitForFinished(10000)) return true;
    p.kill();
    p.waitForFinished(5000);
    return false;
}
