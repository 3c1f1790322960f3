#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Other processes' bundles on disk, by the rule of plataforma::Pacote (`X.app/Contents/MacOS/<exe>`
// with `X.app/Contents/Info.plist` beside it), reading no more than the identifier: the scan of
// running copies looks at many executables and needs nothing else.
namespace plataforma::PacoteNoDisco {

// The bundle an executable lies in; none when it lies in no bundle.
std::optional<std::filesystem::path> doExecutavel(const std::filesystem::path& executavel);
// The bundle identifier in a bundle's Info.plist; none when it is missing, is no text or the file
// cannot be read.
std::optional<std::string> lerIdentificador(const std::filesystem::path& pacote);

}  // namespace plataforma::PacoteNoDisco
