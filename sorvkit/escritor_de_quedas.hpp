// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string_view>

#include "sorvkit/informacoes.hpp"

// Writes a crash report when the process dies of a fatal signal, for the crash-report check of
// the next start to offer.
namespace sorvkit::EscritorDeQuedas {

// Creates the folder now and installs the writer: reports are named "<executavel>-<date and
// time>.ips" and carry the application's name, version and build, and the system line.
// False when the folder cannot be made.
bool instalar(const std::filesystem::path& pasta, std::string_view executavel, const Informacoes& info);

// For the main bundle, into its reports folder; does nothing (false) outside a bundle.
bool instalarDoPacote();

}  // namespace sorvkit::EscritorDeQuedas
