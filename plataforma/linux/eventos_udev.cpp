/*
 * Turns the events of one udev subsystem into bare calls of a callback, without telling which
 * device changed. iniciar opens the monitor and puts a socket notifier on its descriptor; from
 * then on the Qt event loop runs ler when there is something to read. soltar undoes this both
 * after a failed start and on destruction.
 */
#include "plataforma/linux/eventos_udev.hpp"

#include <libudev.h>

#include <QSocketNotifier>

namespace plataforma {

EventosUdev::EventosUdev(std::string subsistema) : subsistema_(std::move(subsistema)) {}

EventosUdev::~EventosUdev() { soltar(); }

void EventosUdev::soltar() {
    // The notifier goes before the monitor, because it watches a descriptor that the monitor owns
    // and closes.
    notificador_.reset();
    if (monitor_) udev_monitor_unref(monitor_);
    if (udev_) udev_unref(udev_);
    monitor_ = nullptr;
    udev_ = nullptr;
}

bool EventosUdev::iniciar(std::function<void()> aoEvento) {
    if (monitor_) return false;  // one consumer per stream
    udev_ = udev_new();
    if (!udev_) return false;
    // "udev": events after udevd has processed them, so the sysfs attributes are settled.
    monitor_ = udev_monitor_new_from_netlink(udev_, "udev");
    const int fd = monitor_ && udev_monitor_filter_add_match_subsystem_devtype(monitor_, subsistema_.c_str(), nullptr) >= 0 &&
                           udev_monitor_enable_receiving(monitor_) >= 0
                       ? udev_monitor_get_fd(monitor_)
                       : -1;
    if (fd < 0) {
        soltar();
        return false;
    }
    aoEvento_ = std::move(aoEvento);
    notificador_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(notificador_.get(), &QSocketNotifier::activated, notificador_.get(), [this] { ler(); });
    return true;
}

void EventosUdev::ler() {
    // Drain the socket: every device event is one report.
    while (udev_device* dispositivo = udev_monitor_receive_device(monitor_)) {
        udev_device_unref(dispositivo);
        // The loop reads monitor_ again after this call, so the callback must not destroy this
        // object.
        if (aoEvento_) aoEvento_();
    }
}

}  // namespace plataforma
