// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace plataforma {

// The displays the machine drives.
class Telas {
public:
    virtual ~Telas() = default;

    // Writes the identifiers of the online displays into `destino`, at most its size, and their
    // number into `quantidade`. Returns 0, or a non-zero code (and writes nothing) when the list
    // cannot be read. An identifier stays the same for one display while the process runs.
    virtual std::int32_t listarOnline(std::span<std::uint32_t> destino, std::uint32_t& quantidade) const = 0;

    // Whether the display is built into the machine (a laptop's or an all-in-one's panel).
    virtual bool embutida(std::uint32_t id) const = 0;

    // Calls `callback` on the main thread after displays are connected, removed or reconfigured,
    // from now until the object dies. False when the system offers no change reports.
    virtual bool aoMudar(std::function<void()> callback) = 0;
};

}  // namespace plataforma
