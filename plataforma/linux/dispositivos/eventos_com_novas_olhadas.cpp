// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/eventos_com_novas_olhadas.hpp"

#include <QTimer>
#include <algorithm>

namespace plataforma {

EventosComNovasOlhadas::EventosComNovasOlhadas(std::unique_ptr<EventosDeDispositivo> eventos,
                                               std::vector<std::chrono::milliseconds> olhadas)
    : eventos_(std::move(eventos)), olhadas_(std::move(olhadas)) {
    std::sort(olhadas_.begin(), olhadas_.end());
}

// The stream goes first, so no event can come while the timer is being torn down.
EventosComNovasOlhadas::~EventosComNovasOlhadas() { eventos_.reset(); }

bool EventosComNovasOlhadas::iniciar(std::function<void()> aoEvento) {
    if (!eventos_ || relogio_) return false;
    aoEvento_ = std::move(aoEvento);
    relogio_ = std::make_unique<QTimer>();
    relogio_->setSingleShot(true);
    QObject::connect(relogio_.get(), &QTimer::timeout, relogio_.get(), [this] {
        agendar(proxima_ + 1);
        aoEvento_();
    });
    if (!eventos_->iniciar([this] {
            agendar(0);
            aoEvento_();
        })) {
        relogio_.reset();
        aoEvento_ = nullptr;
        return false;
    }
    return true;
}

void EventosComNovasOlhadas::agendar(std::size_t proxima) {
    if (!relogio_) return;
    relogio_->stop();
    proxima_ = proxima;
    if (proxima_ >= olhadas_.size()) return;
    // The timer restarts at each look: wait the rest of the way from the event.
    const auto desde = proxima_ == 0 ? std::chrono::milliseconds(0) : olhadas_[proxima_ - 1];
    relogio_->start(olhadas_[proxima_] - desde);
}

}  // namespace plataforma
