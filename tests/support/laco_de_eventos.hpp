// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

// Runs the main thread's event loop for `ms` milliseconds.
inline void rodarLaco(int ms) {
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}

// Runs the event loop until `condicao` holds, at most `limite` milliseconds; whether it held.
inline bool esperarAte(const std::function<bool()>& condicao, int limite = 5000) {
    QElapsedTimer relogio;
    relogio.start();
    while (!condicao()) {
        if (relogio.elapsed() > limite) return false;
        rodarLaco(5);
    }
    return true;
}
