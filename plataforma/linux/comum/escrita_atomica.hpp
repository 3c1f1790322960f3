// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace plataforma {

// Where a write stopped: the path the failed step worked on, and its errno.
struct FalhaDeEscrita {
    std::filesystem::path onde;
    int numero = 0;
};

// Replaces `arquivo` (whose folder must exist) with `texto` so that a crash leaves either the old
// file or the new one: a temporary file beside it, synced, renamed over it, then the folder
// synced. The file keeps the mode it had; a new one gets `modoNovo` less the umask, as a plain
// create would. `antesDeTrocar` runs with the complete temporary file just before the rename. The
// temporary file never outlives a failure.
std::optional<FalhaDeEscrita> escreverAtomicamente(
    const std::filesystem::path& arquivo, std::string_view texto,
    const std::function<void(const std::filesystem::path& temporario)>& antesDeTrocar = {}, mode_t modoNovo = 0600);

}  // namespace plataforma
