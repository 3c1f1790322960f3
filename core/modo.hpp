// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace lumora {

// How the machine is kept awake.
class Modo {
public:
    enum Caso : std::uint8_t {
        telaAcesa,  // the screen stays on, and with it the system
        macLigado,  // only the system stays awake; the display may sleep
    };

    constexpr Modo(Caso caso) : caso_(caso) {}
    // Equality, switches and hashing all go through the case.
    constexpr operator Caso() const { return caso_; }

    static std::optional<Modo> deRawValue(std::string_view texto);
    std::string_view rawValue() const;


private:
    Caso caso_;
};

}  // namespace lumora

template <>
struct std::hash<lumora::Modo> {
    std::size_t operator()(lumora::Modo m) const noexcept { return static_cast<std::size_t>(m); }
};
