// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status/sensores.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <string>
#include <unordered_set>

namespace lumora {

namespace E = plataforma::FonteDeEnergia;

// The callback is in its shared pointer before the body runs, because `repassar` takes a weak
// reference to it. Power and displays are subscribed here for good; the apps wait for
// `vigiarApps`.
Sensores::Sensores(std::function<void()> aoMudar, std::shared_ptr<plataforma::FontesDeEnergia> energia,
                   std::shared_ptr<plataforma::Telas> telas, std::shared_ptr<plataforma::Espaco> espaco)
    : aoMudar_(std::make_shared<const std::function<void()>>(std::move(aoMudar))),
      energia_(std::move(energia)),
      telas_(std::move(telas)),
      espaco_(std::move(espaco)) {
    fonteDeEnergia_ = energia_->aoMudar(repassar());
    telas_->aoMudar(repassar());
}

// The watch goes first because its callback uses `this`. Dropping the shared callback then
// silences the forwarders still held by the power and display ports, which may outlive the
// sensors.
Sensores::~Sensores() {
    vigiaDosApps_.reset();
    aoMudar_.reset();
}

// The lock keeps the function alive while it runs, even if the sensors are destroyed from inside
// it.
std::function<void()> Sensores::repassar() const {
    return [fraco = std::weak_ptr<const std::function<void()>>(aoMudar_)] {
        if (auto forte = fraco.lock()) {
            if (*forte) (*forte)();
        }
    };
}

void Sensores::vigiarApps(bool vigiar) {
    if (!vigiar) {
        vigiaDosApps_.reset();
        // Forgotten with the watch, so that a later watch does not start by answering with an old
        // list.
        vistos_.reset();
    } else if (!vigiaDosApps_) {
        // The observation ends with the sensors and calls nothing after that.
        vigiaDosApps_ = espaco_->observarApps([this, avisar = repassar()](const auto& lista) {
            // Stored before the signal, so a query made from the callback already sees the new
            // list.
            vistos_ = lista;
            avisar();
        });
    }
}

std::vector<plataforma::AppAberto> Sensores::abertos() const {
    // Without a watch nothing would refresh a kept list, so the system is read each time.
    if (!vigiaDosApps_) return espaco_->appsAbertos();
    // Covers a query that comes after the watch starts but before its first report.
    if (!vistos_) vistos_ = espaco_->appsAbertos();
    return *vistos_;
}

bool Sensores::temBateria() const {
    const auto info = energia_->informacao();
    if (!info) return false;
    for (const auto& fonte : info->fontes) {
        // A source may come without a description, and one without a type is passed over as well.
        if (!fonte || fonte->empty()) continue;
        const auto tipo = fonte->find(E::chaveDoTipo);
        if (tipo == fonte->end()) continue;
        if (tipo->second == E::bateriaInterna) return true;
    }
    return false;
}

std::optional<int> Sensores::cargaNaBateria() const {
    const auto info = energia_->informacao();
    if (!info || info->tipoQueFornece != E::naBateria) return std::nullopt;
    long soma = 0;
    int baterias = 0;
    for (const auto& fonte : info->fontes) {
        if (!fonte) continue;
        const auto tipo = fonte->find(E::chaveDoTipo);
        const auto carga = fonte->find(E::chaveDaCarga);
        // Other kinds of source, and batteries that report no charge, stay out of the mean.
        if (tipo == fonte->end() || tipo->second != E::bateriaInterna || carga == fonte->end()) continue;
        try {
            soma += std::stoi(carga->second);
            // Counted only once the number has been read, so a battery whose text fails to parse
            // does not lower the mean.
            ++baterias;
        } catch (const std::exception&) {
            // Not a number: this battery says nothing.
        }
    }
    if (baterias == 0) return std::nullopt;
    // Whole division drops the fraction: charges of 80 and 55 give 135 / 2 = 67.
    return static_cast<int>(soma / baterias);
}

std::vector<std::uint32_t> Sensores::telas() const {
    std::array<std::uint32_t, maximoDeTelas> ids{};
    std::uint32_t quantidade = 0;
    if (telas_->listarOnline(ids, quantidade) != 0) return {};
    // The count is capped at the array's size before it is used as a range: 2 stays 2, while 20
    // would become 16.
    const auto n = std::min(quantidade, maximoDeTelas);
    return {ids.begin(), ids.begin() + n};
}

bool Sensores::temTelaEmbutida() const {
    // A battery is enough, so a laptop still counts when its built-in display is not among the
    // online ones.
    if (temBateria()) return true;
    const auto lista = telas();
    return std::any_of(lista.begin(), lista.end(), [&](std::uint32_t id) { return telas_->embutida(id); });
}

std::optional<AppEscolhido> Sensores::appAberto(const std::vector<AppEscolhido>& apps) const {
    if (apps.empty()) return std::nullopt;  // nothing to look for, so nothing to read
    // The running apps go into a set and the chosen list is walked in order, so the user's order
    // decides the result, not the system's. Apps without an identifier cannot match.
    std::unordered_set<std::string> ids;
    for (const auto& app : abertos()) {
        if (app.identificador) ids.insert(*app.identificador);
    }
    for (const auto& app : apps) {
        if (ids.contains(app.id)) return app;
    }
    return std::nullopt;
}

ConjuntoDeGatilhos Sensores::situacoes(const std::vector<AppEscolhido>& apps) const {
    ConjuntoDeGatilhos conjunto;
    // Being on the adapter counts only for a machine that has a battery; one without would
    // otherwise hold this trigger all the time it is plugged in.
    if (temBateria()) {
        const auto info = energia_->informacao();
        if (info && info->tipoQueFornece == E::naTomada) conjunto.inserir(Gatilho::tomada);
    }
    // An external display counts only beside a battery or a built-in display, so a desktop with
    // nothing but external ones does not raise this trigger.
    if (temTelaEmbutida()) {
        const auto lista = telas();
        if (std::any_of(lista.begin(), lista.end(), [&](std::uint32_t id) { return !telas_->embutida(id); })) {
            conjunto.inserir(Gatilho::monitor);
        }
    }
    if (appAberto(apps)) conjunto.inserir(Gatilho::app);
    return conjunto;
}

}  // namespace lumora
