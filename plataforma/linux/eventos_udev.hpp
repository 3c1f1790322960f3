#pragma once

#include <memory>
#include <string>

#include "plataforma/linux/eventos_de_dispositivo.hpp"

class QSocketNotifier;
struct udev;
struct udev_monitor;

namespace plataforma {

// Device events of one udev subsystem ("power_supply", "drm"), read on the main thread.
class EventosUdev : public EventosDeDispositivo {
public:
    explicit EventosUdev(std::string subsistema);
    ~EventosUdev() override;
    EventosUdev(const EventosUdev&) = delete;
    EventosUdev& operator=(const EventosUdev&) = delete;

    bool iniciar(std::function<void()> aoEvento) override;

private:
    void ler();
    void soltar();

    std::string subsistema_;
    std::function<void()> aoEvento_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notificador_;
};

}  // namespace plataforma
