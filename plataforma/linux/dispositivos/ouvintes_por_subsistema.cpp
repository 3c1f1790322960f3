// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/ouvintes_por_subsistema.hpp"

#include <algorithm>

namespace plataforma {

OuvintesPorSubsistema::Id OuvintesPorSubsistema::inscrever(std::string subsistema, std::function<void()> aoEvento) {
    const Id id = proximo_++;
    ouvintes_.emplace(id, Ouvinte{std::move(subsistema), std::move(aoEvento)});
    return id;
}

void OuvintesPorSubsistema::cancelar(Id id) { ouvintes_.erase(id); }

std::vector<std::string> OuvintesPorSubsistema::subsistemas() const {
    std::vector<std::string> nomes;
    for (const auto& [id, ouvinte] : ouvintes_) nomes.push_back(ouvinte.subsistema);
    std::sort(nomes.begin(), nomes.end());
    nomes.erase(std::unique(nomes.begin(), nomes.end()), nomes.end());
    return nomes;
}

void OuvintesPorSubsistema::entregar(const std::vector<std::string>& vistos) {
    std::vector<Id> chamar;
    for (const auto& [id, ouvinte] : ouvintes_) {
        if (std::find(vistos.begin(), vistos.end(), ouvinte.subsistema) != vistos.end()) chamar.push_back(id);
    }
    for (const Id id : chamar) {
        const auto it = ouvintes_.find(id);
        if (it == ouvintes_.end()) continue;  // cancelled by a call before it
        // A copy: the call may cancel its own listener, and with it the function it runs in.
        const auto aoEvento = it->second.aoEvento;
        if (aoEvento) aoEvento();
    }
}

}  // namespace plataforma
