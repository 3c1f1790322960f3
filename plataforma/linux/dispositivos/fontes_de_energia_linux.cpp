// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/fontes_de_energia_linux.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "plataforma/linux/comum/leitura.hpp"
#include "plataforma/linux/dispositivos/monitor_de_dispositivos.hpp"

namespace plataforma {

namespace fs = std::filesystem;

namespace {

// The whole text must be a number that fits: "85" gives 85, while "85%", an empty text or an
// overflow gives none.
std::optional<long> numero(const fs::path& atributo) {
    const auto texto = lerAtributo(atributo);
    if (!texto) return std::nullopt;
    long valor = 0;
    const auto [fim, erro] = std::from_chars(texto->data(), texto->data() + texto->size(), valor);
    if (erro != std::errc() || fim != texto->data() + texto->size()) return std::nullopt;
    return valor;
}

// A missing or malformed attribute counts as offline; any value other than zero, such as 2, counts
// as online.
bool online(const fs::path& fonte) {
    const auto valor = numero(fonte / "online");
    return valor && *valor != 0;
}

}  // namespace

// Without a given stream, the process's monitor provides one, but listening starts only at the
// first `aoMudar`.
FontesDeEnergiaLinux::FontesDeEnergiaLinux(fs::path sys, std::unique_ptr<EventosDeDispositivo> eventos)
    : pasta_(std::move(sys) / "class" / "power_supply"),
      eventos_(eventos ? std::move(eventos) : MonitorDeDispositivos::doProcesso()->eventosDe("power_supply")) {}

// Reads sysfs anew at each call and caches nothing, so a caller told of a change just asks again.
std::optional<InformacaoDeEnergia> FontesDeEnergiaLinux::informacao() const {
    std::error_code erro;
    fs::directory_iterator it(pasta_, erro);
    InformacaoDeEnergia info;
    if (erro) {
        // A kernel without the class has no supply to speak of: a machine on mains.
        if (erro != std::errc::no_such_file_or_directory) return std::nullopt;
        info.tipoQueFornece = std::string(FonteDeEnergia::naTomada);
        return info;
    }
    std::vector<fs::path> fontes;
    for (; it != fs::directory_iterator(); it.increment(erro)) {
        if (erro) return std::nullopt;
        fontes.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives a stable order between calls.
    std::sort(fontes.begin(), fontes.end());

    int doSistema = 0;
    bool naTomada = false;
    for (const auto& fonte : fontes) {
        const auto tipo = lerAtributo(fonte / "type");
        if (!tipo) continue;  // not a supply
        // A supply without a readable `scope` belongs to the system. One of scope "Device", such
        // as a wireless mouse's battery, is listed by name but does not affect the power source.
        const bool doAparelho = lerAtributo(fonte / "scope") == "Device";
        DescricaoDeFonte descricao{{std::string(FonteDeEnergia::chaveDoNome), fonte.filename().string()}};
        if (!doAparelho) {
            ++doSistema;
            const bool bateria = *tipo == "Battery";
            if (bateria || *tipo == "UPS") {
                // A value outside 0 to 100 is a driver's fault, not a charge.
                if (const auto carga = numero(fonte / "capacity"); carga && *carga >= 0 && *carga <= 100)
                    descricao.emplace(FonteDeEnergia::chaveDaCarga, std::to_string(*carga));
            }
            if (bateria) {
                descricao.emplace(FonteDeEnergia::chaveDoTipo, FonteDeEnergia::bateriaInterna);
            } else {
                // Only supplies that are not batteries are asked whether they are online, so a
                // battery cannot put the machine on mains.
                if (*tipo == "UPS") descricao.emplace(FonteDeEnergia::chaveDoTipo, FonteDeEnergia::noBreak);
                naTomada = naTomada || online(fonte);
            }
        }
        info.fontes.emplace_back(std::move(descricao));
    }
    // A laptop with a battery and an offline adapter has `doSistema` 2 and `naTomada` false: on
    // battery. A desktop with only a mouse battery has `doSistema` 0: on mains.
    info.tipoQueFornece = std::string(naTomada || doSistema == 0 ? FonteDeEnergia::naTomada : FonteDeEnergia::naBateria);
    return info;
}

// False means that `callback` was not kept and will not run, so the caller has to find changes
// some other way.
bool FontesDeEnergiaLinux::aoMudar(std::function<void()> callback) { return eventos_.inscrever(std::move(callback)); }

}  // namespace plataforma
