#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "tests/support/esperar_ate.hpp"

// Runs the main thread's event loop for `ms` milliseconds.
inline void rodarLaco(int ms) {
    QEventLoop laco;
    QTimer::singleShot(ms, &laco, &QEventLoop::quit);
    laco.exec();
}
