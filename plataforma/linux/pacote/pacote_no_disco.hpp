// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Bundles on disk: `X.app/Contents/MacOS/<exe>` with `X.app/Contents/Info.plist` beside it. The
// one rule for plataforma::Pacote and for the scan of running copies, which reads no more than
// the identifier of the many executables it looks at.
namespace plataforma::PacoteNoDisco {

// The bundle an executable lies in; none when it lies in no bundle.
std::optional<std::filesystem::path> doExecutavel(const std::filesystem::path& executavel);
// The bundle identifier in a bundle's Info.plist; none when it is missing, is no text or the file
// cannot be read.
std::optional<std::string> lerIdentificador(const std::filesystem::path& pacote);

}  // namespace plataforma::PacoteNoDisco
