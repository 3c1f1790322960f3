// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

// Identifiers of applications as the platform names them (bundle identifiers on macOS,
// desktop-file IDs on Linux), for deciding how a support mail can reach the user.
namespace plataforma::AplicativosConhecidos {

// The mail application that attaches the files the compose-mail service hands it.
const std::vector<std::string_view>& mailDoSistema();
// Web browsers, which handle mail only through a web-mail page.
const std::vector<std::string_view>& navegadores();

}  // namespace plataforma::AplicativosConhecidos
