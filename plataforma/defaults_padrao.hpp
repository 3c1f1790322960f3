// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>

#include "core/defaults.hpp"

namespace plataforma {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config.
std::filesystem::path pastaDeConfiguracao();

// The application's own defaults domain, named by the main bundle (its identifier, else the
// executable's file name), in the user's configuration folder. Created on first use; a write
// that fails is logged at the error level.
lumora::Defaults& defaultsPadrao();

}  // namespace plataforma
