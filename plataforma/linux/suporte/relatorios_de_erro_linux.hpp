// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

namespace plataforma {

// `$XDG_STATE_HOME/<aplicativo>/DiagnosticReports`, with `~/.local/state` when XDG_STATE_HOME is
// unset, empty or relative. A name that could leave that folder ("", ".", "..", one with "/")
// is replaced by "app".
std::filesystem::path pastaDeRelatoriosDeErro(std::string_view aplicativo, const char* xdgStateHome,
                                              const std::filesystem::path& casa);

}  // namespace plataforma
