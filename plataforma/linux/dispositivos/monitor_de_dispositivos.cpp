// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/monitor_de_dispositivos.hpp"

#include <linux/sock_diag.h>
#include <sys/socket.h>
#include <systemd/sd-device.h>
#include <systemd/sd-event.h>

#include <QSocketNotifier>

namespace plataforma {

namespace {

// Datagrams taken in one wake-up before the Qt loop gets its turn back; the rest wake it again.
constexpr int eventosPorVez = 256;

// One subsystem's events from a monitor, for an adapter.
class EventosDoMonitor final : public EventosDeDispositivo {
public:
    EventosDoMonitor(std::shared_ptr<MonitorDeDispositivos> monitor, std::string subsistema)
        : monitor_(std::move(monitor)), subsistema_(std::move(subsistema)) {}
    ~EventosDoMonitor() override {
        if (id_) monitor_->cancelar(*id_);
    }
    EventosDoMonitor(const EventosDoMonitor&) = delete;
    EventosDoMonitor& operator=(const EventosDoMonitor&) = delete;

    bool iniciar(std::function<void()> aoEvento) override {
        if (id_) return false;  // one consumer per stream
        id_ = monitor_->inscrever(subsistema_, std::move(aoEvento));
        return id_.has_value();
    }

private:
    std::shared_ptr<MonitorDeDispositivos> monitor_;
    std::string subsistema_;
    std::optional<OuvintesPorSubsistema::Id> id_;
};

}  // namespace

std::shared_ptr<MonitorDeDispositivos> MonitorDeDispositivos::doProcesso() {
    static std::weak_ptr<MonitorDeDispositivos> unico;
    if (auto monitor = unico.lock()) return monitor;
    auto monitor = criar();
    unico = monitor;
    return monitor;
}

std::shared_ptr<MonitorDeDispositivos> MonitorDeDispositivos::criar(std::size_t bufferDeRecepcao) {
    return std::shared_ptr<MonitorDeDispositivos>(new MonitorDeDispositivos(bufferDeRecepcao));
}

MonitorDeDispositivos::MonitorDeDispositivos(std::size_t bufferDeRecepcao) : buffer_(bufferDeRecepcao) {}

MonitorDeDispositivos::~MonitorDeDispositivos() { fechar(); }

std::unique_ptr<EventosDeDispositivo> MonitorDeDispositivos::eventosDe(std::string subsistema) {
    return std::make_unique<EventosDoMonitor>(shared_from_this(), std::move(subsistema));
}

std::optional<OuvintesPorSubsistema::Id> MonitorDeDispositivos::inscrever(std::string subsistema,
                                                                          std::function<void()> aoEvento) {
    const auto antes = ouvintes_.subsistemas();
    const auto id = ouvintes_.inscrever(std::move(subsistema), std::move(aoEvento));
    if ((monitor_ && ouvintes_.subsistemas() == antes) || filtrar()) return id;
    ouvintes_.cancelar(id);
    filtrar();  // back to the filter of the others
    return std::nullopt;
}

void MonitorDeDispositivos::cancelar(OuvintesPorSubsistema::Id id) {
    const auto antes = ouvintes_.subsistemas();
    ouvintes_.cancelar(id);
    if (ouvintes_.subsistemas() != antes) filtrar();
}

int MonitorDeDispositivos::descritor() const { return laco_ ? sd_event_get_fd(laco_) : -1; }

int MonitorDeDispositivos::socketDeEventos() const {
    if (!monitor_) return -1;
    sd_event_source* fonte = sd_device_monitor_get_event_source(monitor_);
    return fonte ? sd_event_source_get_io_fd(fonte) : -1;
}

// Makes the kernel's filter let through exactly the subsystems with a listener.
bool MonitorDeDispositivos::filtrar() {
    const auto subsistemas = ouvintes_.subsistemas();
    if (subsistemas.empty()) {
        fechar();
        return true;
    }
    if (monitor_ && sd_device_monitor_filter_remove(monitor_) >= 0 && deixarPassar(subsistemas)) return true;
    // A socket whose filter could not be set would wake for everything: a new one instead.
    fechar();
    return abrir(subsistemas);
}

bool MonitorDeDispositivos::deixarPassar(const std::vector<std::string>& subsistemas) {
    for (const auto& s : subsistemas) {
        if (sd_device_monitor_filter_add_match_subsystem_devtype(monitor_, s.c_str(), nullptr) < 0) return false;
    }
    return sd_device_monitor_filter_update(monitor_) >= 0;
}

bool MonitorDeDispositivos::abrir(const std::vector<std::string>& subsistemas) {
    if (sd_event_new(&laco_) < 0 || sd_device_monitor_new(&monitor_) < 0) {
        fechar();
        return false;
    }
    // A smaller queue than asked for still works; an overrun is reported.
    (void)sd_device_monitor_set_receive_buffer_size(monitor_, buffer_);
    // The filter is in place before the socket joins the group: nothing else ever reaches it.
    if (sd_device_monitor_attach_event(monitor_, laco_) < 0 || !deixarPassar(subsistemas) ||
        sd_device_monitor_start(monitor_, &MonitorDeDispositivos::aoDispositivo, this) < 0) {
        fechar();
        return false;
    }
    perdidosAntes_ = perdidos().value_or(0);
    notificador_ = std::make_unique<QSocketNotifier>(sd_event_get_fd(laco_), QSocketNotifier::Read);
    QObject::connect(notificador_.get(), &QSocketNotifier::activated, notificador_.get(), [this] { ler(); });
    return true;
}

void MonitorDeDispositivos::fechar() {
    notificador_.reset();
    monitor_ = sd_device_monitor_unref(monitor_);
    laco_ = sd_event_unref(laco_);
    vistos_.clear();
}

// The kernel's count of datagrams it could not queue on the socket; nothing else reads or resets it.
std::optional<std::uint32_t> MonitorDeDispositivos::perdidos() const {
    const int fd = socketDeEventos();
    std::uint32_t memoria[SK_MEMINFO_VARS] = {};
    socklen_t tamanho = sizeof memoria;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_MEMINFO, memoria, &tamanho) < 0 ||
        tamanho < (SK_MEMINFO_DROPS + 1) * sizeof(std::uint32_t)) {
        return std::nullopt;
    }
    return memoria[SK_MEMINFO_DROPS];
}

int MonitorDeDispositivos::aoDispositivo(sd_device_monitor*, sd_device* dispositivo, void* eu) {
    const char* subsistema = nullptr;
    if (sd_device_get_subsystem(dispositivo, &subsistema) >= 0 && subsistema) {
        static_cast<MonitorDeDispositivos*>(eu)->vistos_.emplace_back(subsistema);
    }
    return 0;  // a negative answer would turn the monitor's source off for good
}

void MonitorDeDispositivos::ler() {
    // A listener may drop the last stream, and with it this monitor: it lives until the round ends.
    const auto vivo = weak_from_this().lock();
    if (!laco_) return;
    // Each turn of the private loop hands over one datagram.
    for (int i = 0; i < eventosPorVez && sd_event_run(laco_, 0) > 0; ++i) {
    }
    auto vistos = std::exchange(vistos_, {});
    if (const auto agora = perdidos(); agora && *agora != perdidosAntes_) {
        perdidosAntes_ = *agora;
        vistos = ouvintes_.subsistemas();
    }
    ouvintes_.entregar(vistos);
}

}  // namespace plataforma
