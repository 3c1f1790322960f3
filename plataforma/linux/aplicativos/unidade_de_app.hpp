// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reading an application's identity from the systemd unit it runs in:
// app[-<launcher>]-<ApplicationID>[@<RANDOM>].service, app[-<launcher>]-<ApplicationID>-<RANDOM>.scope.
namespace plataforma::UnidadeDeApp {

// The last component of the "0::" line of a /proc/PID/cgroup text; none without that line.
std::optional<std::string_view> daCgroup(std::string_view texto);

// The application IDs the unit may name, unescaped, the standard reading (the last part, since
// dashes inside an ID are escaped) first, then the longer readings that launchers which leave
// dashes unescaped produce, longest first. Empty for a unit that is not an app's.
std::vector<std::string> candidatos(std::string_view unidade);

// Undoes systemd's "\xNN" escapes.
std::string desescapar(std::string_view texto);

}  // namespace plataforma::UnidadeDeApp
