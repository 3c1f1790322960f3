// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/telas_linux.hpp"

#include <algorithm>
#include <array>
#include <system_error>

#include "plataforma/linux/comum/leitura.hpp"
#include "plataforma/linux/dispositivos/eventos_com_novas_olhadas.hpp"
#include "plataforma/linux/dispositivos/monitor_de_dispositivos.hpp"

namespace plataforma {

namespace fs = std::filesystem;

// Turns the connector folders of the DRM class folder into display identifiers, reading sysfs
// afresh on each listing. A listing filters the folders by name, sorts them, then numbers the
// online ones through idDe; embutida goes back from identifier to name, so it knows only what an
// earlier listing handed out. Events, reported again after the given delays, carry no state: they
// just tell the subscriber to list again.
TelasLinux::TelasLinux(fs::path sys, std::unique_ptr<EventosDeDispositivo> eventos,
                       std::vector<std::chrono::milliseconds> olhadas)
    : pasta_(std::move(sys) / "class" / "drm"),
      eventos_(std::make_unique<EventosComNovasOlhadas>(
          eventos ? std::move(eventos) : MonitorDeDispositivos::doProcesso()->eventosDe("drm"), std::move(olhadas))) {}

std::vector<std::chrono::milliseconds> TelasLinux::olhadasDepoisDoEvento() {
    return {std::chrono::seconds(1), std::chrono::seconds(5)};
}

std::string TelasLinux::tipoDoConector(std::string_view nome) {
    // card<N>-<type>-<index>
    if (!nome.starts_with("card")) return {};
    std::size_t i = 4;
    while (i < nome.size() && nome[i] >= '0' && nome[i] <= '9') ++i;
    if (i == 4 || i >= nome.size() || nome[i] != '-') return {};
    const auto resto = nome.substr(i + 1);
    // Cut at the last dash, since a type may hold dashes itself: "card1-HDMI-A-1" leaves
    // "HDMI-A-1", whose last dash is at 6, giving "HDMI-A".
    const auto traco = resto.rfind('-');
    if (traco == std::string_view::npos || traco == 0 || traco + 1 == resto.size()) return {};
    return std::string(resto.substr(0, traco));
}

std::uint32_t TelasLinux::idDe(const std::string& conector) const {
    if (const auto it = ids_.find(conector); it != ids_.end()) return it->second;
    conectores_.push_back(conector);
    // Counted after the push, so the first name gets 1 and sits at index 0. Names must never be
    // removed or reordered: embutida finds them at id - 1.
    const auto id = static_cast<std::uint32_t>(conectores_.size());  // never 0
    ids_.emplace(conector, id);
    return id;
}

std::int32_t TelasLinux::listarOnline(std::span<std::uint32_t> destino, std::uint32_t& quantidade) const {
    quantidade = 0;
    std::error_code erro;
    fs::directory_iterator it(pasta_, erro);
    if (erro) return erro.value() != 0 ? erro.value() : -1;
    std::vector<std::string> nomes;
    for (; it != fs::directory_iterator(); it.increment(erro)) {
        if (erro) return erro.value() != 0 ? erro.value() : -1;
        auto nome = it->path().filename().string();
        if (!tipoDoConector(nome).empty()) nomes.push_back(std::move(nome));
    }
    // Directory order is unspecified; sorted names make new identifiers, and which displays fit a
    // short destino, follow name order. When destino is full the rest are dropped and the result
    // is still 0.
    std::sort(nomes.begin(), nomes.end());
    for (const auto& nome : nomes) {
        if (quantidade == destino.size()) break;
        if (lerAtributo(pasta_ / nome / "status") != "connected") continue;
        if (lerAtributo(pasta_ / nome / "enabled") != "enabled") continue;
        destino[quantidade++] = idDe(nome);
    }
    return 0;
}

bool TelasLinux::embutida(std::uint32_t id) const {
    // Zero has to go first: id - 1 would wrap around.
    if (id == 0 || id > conectores_.size()) return false;
    static constexpr std::array<std::string_view, 3> paineis{"eDP", "LVDS", "DSI"};
    const auto tipo = tipoDoConector(conectores_[id - 1]);
    return std::find(paineis.begin(), paineis.end(), tipo) != paineis.end();
}

bool TelasLinux::aoMudar(std::function<void()> callback) { return eventos_.inscrever(std::move(callback)); }

}  // namespace plataforma
