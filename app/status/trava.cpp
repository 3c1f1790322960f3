// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status/trava.hpp"

#include <string_view>
#include <utility>

#include "app/diario.hpp"

namespace lumora {

namespace {

constexpr std::uint32_t ligada = 255;
constexpr std::string_view nomeDaAsseracao = "Nembra";

std::string_view tipoDa(Modo modo) {
    return modo == Modo::telaAcesa ? "PreventUserIdleDisplaySleep" : "PreventUserIdleSystemSleep";
}

void anotarRecusa(const plataforma::Energia::Veredito& veredito) {
    diario().erro("trava recusada pelo macOS: %d", veredito.codigo);
    if (!veredito.via.empty()) diario().erro("trava: tentou %{public}s", veredito.via);
}

}  // namespace

Trava::Trava(std::shared_ptr<plataforma::Energia> energia) : energia_(std::move(energia)) {}

std::optional<bool> Trava::aplicar(std::optional<Modo> modo) {
    if (!modo) {
        cancelarPedido();
        resultado_ = true;
        if (!presa_) return true;
        const std::uint32_t velho = presa_->id;
        presa_.reset();
        diario().padrao("trava: solta");
        energia_->liberarAsseracao(velho);
        return true;
    }
    if (pedida_ && pedida_->modo == *modo) return resultado_;
    cancelarPedido();
    if (presa_ && presa_->modo == *modo) {
        resultado_ = true;
        return true;
    }

    // Create before releasing: the assertion held now is dropped only once the new one's
    // answer is in, so a switch of mode never leaves the machine without one.
    pedida_ = Assercao{*modo, 0};
    resultado_.reset();
    aplicando_ = true;
    const std::uint32_t id = energia_->criarAsseracao(
        tipoDa(*modo), ligada, nomeDaAsseracao,
        [eu = std::weak_ptr<Trava*>(eu_)](std::uint32_t id, const plataforma::Energia::Veredito& veredito) {
            if (const auto trava = eu.lock()) (*trava)->responder(id, veredito);
        });
    aplicando_ = false;
    if (pedida_ && pedida_->id == 0) pedida_->id = id;  // not answered yet
    return resultado_;
}

void Trava::responder(std::uint32_t id, const plataforma::Energia::Veredito& veredito) {
    const bool criada = veredito.codigo == plataforma::Energia::criada;
    // An answer given inside criarAsseracao comes before its id is known here.
    if (pedida_ && (pedida_->id == id || pedida_->id == 0)) {
        const Assercao nova{pedida_->modo, id};
        pedida_.reset();
        const std::optional<Assercao> velha = std::exchange(presa_, std::nullopt);
        if (criada) {
            presa_ = nova;
            diario().padrao("trava: %{public}s", nova.modo.rawValue());
            if (!veredito.via.empty()) diario().padrao("trava: por %{public}s", veredito.via);
        } else {
            anotarRecusa(veredito);
        }
        // A refusal drops the old one all the same: what we hold must match what we report.
        if (velha) energia_->liberarAsseracao(velha->id);
        resultado_ = criada;
    } else if (presa_ && presa_->id == id && !criada) {
        // The system let go of what it held: a refusal like any other, only found out later.
        presa_.reset();
        anotarRecusa(veredito);
        if (!pedida_) resultado_ = false;
    } else if (presa_ && presa_->id == id) {
        // Held again by another way after the system let go of it: nothing changes on screen.
        if (!veredito.via.empty()) diario().padrao("trava: por %{public}s", veredito.via);
        return;
    } else {
        return;  // about an assertion we no longer want
    }
    if (!aplicando_ && aoMudar_) aoMudar_();
}

void Trava::cancelarPedido() {
    if (!pedida_) return;
    const std::uint32_t id = pedida_->id;
    pedida_.reset();
    if (id != 0) energia_->liberarAsseracao(id);
}

}  // namespace lumora
