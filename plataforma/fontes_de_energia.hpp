// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// The words of the power-source information, as the system spells them.
namespace FonteDeEnergia {
inline constexpr std::string_view chaveDoTipo = "Type";
inline constexpr std::string_view chaveDoNome = "Name";
// A battery's charge, in percent of its capacity, as whole-number text.
inline constexpr std::string_view chaveDaCarga = "Current Capacity";
inline constexpr std::string_view bateriaInterna = "InternalBattery";
inline constexpr std::string_view noBreak = "UPS";
inline constexpr std::string_view naTomada = "AC Power";
inline constexpr std::string_view naBateria = "Battery Power";
}  // namespace FonteDeEnergia

// One power source, as a dictionary of text keys to text values.
using DescricaoDeFonte = std::map<std::string, std::string, std::less<>>;

// What the system knows about its power sources at one moment.
struct InformacaoDeEnergia {
    // One entry per source; none where the system gave no description for it.
    std::vector<std::optional<DescricaoDeFonte>> fontes;
    // The kind of source now powering the machine ("AC Power", "Battery Power"), if known.
    std::optional<std::string> tipoQueFornece;

    bool operator==(const InformacaoDeEnergia&) const = default;
};

// The machine's power sources.
class FontesDeEnergia {
public:
    virtual ~FontesDeEnergia() = default;

    // A fresh snapshot; none when the system cannot say.
    virtual std::optional<InformacaoDeEnergia> informacao() const = 0;

    // Calls `callback` on the main thread after every change of any power-source information,
    // from now until the object dies. False when the system offers no change reports; then the
    // callback is never called.
    virtual bool aoMudar(std::function<void()> callback) = 0;
};

}  // namespace plataforma
