#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <chrono>

// Runs the event loop until the condition holds or the time is up; returns the condition.
template <typename Condicao>
bool esperarAte(Condicao&& condicao, std::chrono::milliseconds limite = std::chrono::seconds(5)) {
    QDeadlineTimer prazo(limite);
    while (!condicao()) {
        if (prazo.hasExpired()) return condicao();
        QEventLoop laco;
        QTimer::singleShot(5, &laco, &QEventLoop::quit);
        laco.exec();
    }
    return true;
}
