// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace plataforma {

// Starts `programa` with no arguments, detached from whoever starts it, the way a desktop starts
// an application: in a session of its own (no controlling terminal, out of the caller's process
// group, so the terminal's Ctrl-C and hang-up do not reach it), with standard input, output and
// error on /dev/null, so a caller's pipes close when the caller ends (a shell's `$(…)` returns).
// Its log goes to the journal, as a desktop start's does. None when started, else why not.
std::optional<std::string> iniciarDesligado(const std::filesystem::path& programa);

}  // namespace plataforma
