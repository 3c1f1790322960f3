// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/modo.hpp"
#include "plataforma/energia.hpp"

namespace lumora {

// The one power assertion the application holds, in the kind of the mode asked for, or none.
// Its destruction releases nothing: the application ends it with aplicar(std::nullopt).
//
// The system may take its time to answer. Until it does, what was held before stays held (a
// switch of mode creates before it releases) and modoAtual says so; the new mode counts only
// once the system has said it holds.
class Trava {
public:
    explicit Trava(std::shared_ptr<plataforma::Energia> energia);
    Trava(const Trava&) = delete;
    Trava& operator=(const Trava&) = delete;

    // Holds `modo`, or nothing for none. True when what was asked for holds, false when the
    // system refused it (then nothing is held), none while the system's answer is pending: it
    // comes later through aoMudar.
    std::optional<bool> aplicar(std::optional<Modo> modo);

    // The answer to the last aplicar as it stands now: what aplicar would say.
    std::optional<bool> resultado() const { return resultado_; }

    // Called whenever what is held or the answer changes after aplicar returned: the system's
    // late answer, or the refusal of an assertion that held.
    void aoMudar(std::function<void()> aoMudar) { aoMudar_ = std::move(aoMudar); }

    // The mode of the assertion really held; none while nothing is.
    std::optional<Modo> modoAtual() const { return presa_ ? std::optional(presa_->modo) : std::nullopt; }
    // The mode asked for whose answer is pending; none while nothing is.
    std::optional<Modo> modoPedido() const { return pedida_ ? std::optional(pedida_->modo) : std::nullopt; }

private:
    struct Assercao {
        Modo modo;
        std::uint32_t id;
    };

    void responder(std::uint32_t id, const plataforma::Energia::Veredito& veredito);
    void cancelarPedido();

    std::shared_ptr<plataforma::Energia> energia_;
    // The answers hold this weakly: one that comes after the lock is gone finds nobody.
    std::shared_ptr<Trava*> eu_ = std::make_shared<Trava*>(this);
    std::function<void()> aoMudar_;
    std::optional<Assercao> presa_;   // held: the system said so
    std::optional<Assercao> pedida_;  // asked for, not answered yet
    std::optional<bool> resultado_ = true;
    bool aplicando_ = false;  // inside aplicar: an answer given at once is aplicar's to report
};

}  // namespace lumora
