// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace plataforma {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, through a self-pipe, so the
// run ends by the normal path. The signal mask is left alone: children we start must not
// inherit blocked signals.
class SinaisDeTermino : public QObject {
    Q_OBJECT
public:
    explicit SinaisDeTermino(std::function<void(int sinal)> aoTerminar, QObject* pai = nullptr);
    ~SinaisDeTermino() override;

private:
    void ler();

    std::function<void(int)> aoTerminar_;
    QSocketNotifier* notificador_ = nullptr;
};

}  // namespace plataforma
