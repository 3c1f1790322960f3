// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/app_escolhido.hpp"
#include "core/conjunto_de_gatilhos.hpp"
#include "plataforma/espaco.hpp"
#include "plataforma/fontes_de_energia.hpp"
#include "plataforma/telas.hpp"

namespace lumora {

// Which triggers hold right now, and a bare signal whenever that may have changed.
// Every query reads the system afresh, except the running apps while they are watched: then the
// watch's last report answers, so one change of the apps costs one look at the system.
// Main thread only.
class Sensores {
public:
    // Subscribes to the three sources; `aoMudar` is called on the main thread for every report
    // of any of them, never for the state at the start. The ports must not be null.
    Sensores(std::function<void()> aoMudar, std::shared_ptr<plataforma::FontesDeEnergia> energia,
             std::shared_ptr<plataforma::Telas> telas, std::shared_ptr<plataforma::Espaco> espaco);
    ~Sensores();
    Sensores(const Sensores&) = delete;
    Sensores& operator=(const Sensores&) = delete;

    // The triggers whose facts hold, whether or not the user enabled them.
    ConjuntoDeGatilhos situacoes(const std::vector<AppEscolhido>& apps) const;
    // One of the power sources is an internal battery.
    bool temBateria() const;
    // While the machine runs on its internal batteries, their charge in percent (the mean of
    // those that report one); none on the adapter, without a battery, or when none reports.
    std::optional<int> cargaNaBateria() const;
    // A battery, or a built-in display among the online ones.
    bool temTelaEmbutida() const;
    // The online displays, at most 16, in the system's order.
    std::vector<std::uint32_t> telas() const;
    // The first of `apps`, in list order, that is running.
    std::optional<AppEscolhido> appAberto(const std::vector<AppEscolhido>& apps) const;

    // Starts or stops watching the running applications (not watching at creation). Without
    // chosen apps nothing needs the watch, and not running it spares the periodic scan.
    void vigiarApps(bool vigiar);
    bool vigiandoApps() const { return vigiaDosApps_ != nullptr; }
    // Whether the system reports power-source changes at all.
    bool temFonteDeEnergia() const { return fonteDeEnergia_; }

    static constexpr std::uint32_t maximoDeTelas = 16;

private:
    // Shared with the callbacks handed to the ports, which hold it weakly: once the sensors are
    // gone, a late report finds nothing to call.
    std::shared_ptr<const std::function<void()>> aoMudar_;
    std::shared_ptr<plataforma::FontesDeEnergia> energia_;
    std::shared_ptr<plataforma::Telas> telas_;
    std::shared_ptr<plataforma::Espaco> espaco_;
    bool fonteDeEnergia_ = false;
    std::unique_ptr<plataforma::Observacao> vigiaDosApps_;
    // The running apps as the watch last saw them; none until it is first asked while watching.
    mutable std::optional<std::vector<plataforma::AppAberto>> vistos_;

    std::function<void()> repassar() const;
    std::vector<plataforma::AppAberto> abertos() const;
};

}  // namespace lumora
