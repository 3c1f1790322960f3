// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "plataforma/fontes_de_energia.hpp"
#include "plataforma/linux/dispositivos/eventos_de_dispositivo.hpp"

namespace plataforma {

// The kernel's power supplies under <sys>/class/power_supply.
//
// A battery of the system (scope other than "Device") is an "InternalBattery"; a UPS of the
// system is a "UPS", and each of them carries its "Current Capacity" when the kernel reports
// `capacity` (0 to 100); every other supply gets a description with its name only. The machine is on
// "AC Power" by the kernel's own rule: ignoring supplies of scope "Device", any non-battery
// supply online, or no supply at all (a desktop on mains); else on "Battery Power".
class FontesDeEnergiaLinux : public FontesDeEnergia {
public:
    // `eventos` defaults to the "power_supply" events of the process's device monitor.
    explicit FontesDeEnergiaLinux(std::filesystem::path sys = "/sys",
                                  std::unique_ptr<EventosDeDispositivo> eventos = nullptr);

    std::optional<InformacaoDeEnergia> informacao() const override;
    bool aoMudar(std::function<void()> callback) override;

private:
    std::filesystem::path pasta_;
    RepasseDeEventos eventos_;
};

}  // namespace plataforma
