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

}  // namespace

Trava::Trava(std::shared_ptr<plataforma::Energia> energia) : energia_(std::move(energia)) {}

bool Trava::aplicar(std::optional<Modo> modo) {
    if (!modo) {
        if (!modoAtual_) return true;
        const std::uint32_t velho = id_;
        modoAtual_.reset();
        diario().padrao("trava: solta");
        energia_->liberarAsseracao(velho);
        return true;
    }
    if (modoAtual_ == modo) return true;

    // Create before releasing, so a switch of mode never leaves the machine without one.
    const std::optional<std::uint32_t> velho = modoAtual_ ? std::optional(id_) : std::nullopt;
    modoAtual_.reset();
    std::uint32_t novo = 0;
    const std::int32_t codigo = energia_->criarAsseracao(tipoDa(*modo), ligada, nomeDaAsseracao, novo);
    const bool criada = codigo == plataforma::Energia::criada;
    if (criada) {
        id_ = novo;
        modoAtual_ = modo;
        diario().padrao("trava: %{public}s", modo->rawValue());
    } else {
        diario().erro("trava recusada pelo macOS: %d", codigo);
    }
    // A refusal drops the old one all the same: what we hold must match what we report.
    if (velho) energia_->liberarAsseracao(*velho);
    return criada;
}

}  // namespace lumora
