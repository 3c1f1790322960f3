// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace plataforma::plist {

// Deeper than this, or larger than this once shared objects are counted as often as they are
// referenced, a binary property list is not handed to libplist at all: its reader recurses once
// per level and copies a shared object at every reference.
inline constexpr std::size_t alturaMaximaDoBinario = 512;
inline constexpr std::size_t nosMaximosDoBinario = 1000000;

// Whether `conteudo`, a binary property list ("bplist00"), is well formed as far as its object
// table goes (offsets, references, counts inside the file, no cycles) and within both limits.
// Looks at each object once, without recursion.
bool binarioAceitavel(std::string_view conteudo);

}  // namespace plataforma::plist
