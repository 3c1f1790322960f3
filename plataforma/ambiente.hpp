// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace plataforma {

// The names of this process's environment variables, in the order the environment holds them.
std::vector<std::string> nomesDoAmbiente();

}  // namespace plataforma
