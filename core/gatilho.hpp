// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace lumora {

// A condition of the machine that can keep it awake while it holds.
class Gatilho {
public:
    // `comando` holds while a command started through the command line's `run` runs: no user
    // enables it, every copy honours it.
    enum Caso : std::uint8_t { tomada, monitor, app, comando };

    constexpr Gatilho(Caso caso) : caso_(caso) {}
    // Equality, switches and hashing all go through the case.
    constexpr operator Caso() const { return caso_; }

    // The Gatilho order: every walk over triggers follows this list.
    static constexpr std::array<Gatilho, 4> allCases() { return {tomada, monitor, app, comando}; }

    // Exact, case-sensitive match of the raw value; anything else yields none.
    static std::optional<Gatilho> deRawValue(std::string_view texto);
    std::string_view rawValue() const;


private:
    Caso caso_;
};

}  // namespace lumora

template <>
struct std::hash<lumora::Gatilho> {
    std::size_t operator()(lumora::Gatilho g) const noexcept { return static_cast<std::size_t>(g); }
};
