// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/localizacao.hpp"
#include "core/valor.hpp"

namespace plataforma {

// The application bundle the program runs from: `X.app/Contents/MacOS/<executable>` beside
// `X.app/Contents/Info.plist`. Anything else is a bare executable, with no identifier, an empty
// information dictionary, and its own folder standing in for the bundle and its resources.
class Pacote {
public:
    // What a bundle needs from the user's session, given instead of read in tests.
    struct Ambiente {
        std::vector<std::string> idiomasDoUsuario;  // most preferred first, e.g. "pt-BR", "en"
        std::filesystem::path pastaDosDefaults;     // holds the app's own defaults domain
    };

    // The running program's bundle, found once from /proc/self/exe, with the user's interface
    // languages and defaults folder.
    static const Pacote& principal();

    Pacote(const std::filesystem::path& executavel, Ambiente ambiente);

    // CFBundleIdentifier, when the information dictionary has a non-empty one.
    std::optional<std::string> identificador() const;
    const lumora::Valor::Dicionario& informacoes() const { return informacoes_; }
    // The bundle's folder (ending in ".app"), or the bare executable's folder.
    const std::filesystem::path& caminho() const { return caminho_; }
    const std::filesystem::path& executavel() const { return executavel_; }
    bool ehPacote() const { return ehPacote_; }
    // What a desktop entry of this copy starts: the command the information dictionary names
    // in "NembraComando" (a distribution's package puts /usr/bin/nembra on the PATH) when it is
    // an absolute path that leads to this executable; else the executable itself.
    std::filesystem::path programaDeInicio() const;

    // The app's own defaults domain: the identifier, else the executable's file name.
    const std::string& dominioDosDefaults() const { return dominio_; }

    // A resource file: first outside any localisation, then in the preferred localisations'
    // folders, then in the development region's. `extensao` may be empty; `subpasta` is a
    // folder below the resources.
    std::optional<std::filesystem::path> recurso(std::string_view nome, std::string_view extensao = {},
                                                 std::string_view subpasta = {}) const;

    // The `*.lproj` folders of the resources, plus the development region.
    const std::vector<std::string>& localizacoes() const { return localizacoes_; }
    // The "AppleLanguages" list of the app's own domain, else the user's languages, matched
    // against the localisations; none matching gives the development region.
    const std::vector<std::string>& localizacoesPreferidas() const { return preferidas_; }

    // The default string table ("Localizable") of the first preferred localisation, whole
    // numbers written in that language. Without a table, every key stands for itself.
    const lumora::Localizacao& textos() const { return *textos_; }

private:
    std::filesystem::path executavel_;
    std::filesystem::path caminho_;
    std::filesystem::path recursos_;
    bool ehPacote_ = false;
    lumora::Valor::Dicionario informacoes_;
    std::string dominio_;
    std::vector<std::string> localizacoes_;
    std::vector<std::string> preferidas_;
    std::shared_ptr<const lumora::Localizacao> textos_;
};

// Picks, for each language in order, the localisation that serves it best: the same tag, else
// one of the same language (same region first, then the bare language, then any). Tags compare
// without regard to case or to "_" against "-".
std::vector<std::string> localizacoesQueServem(const std::vector<std::string>& idiomas,
                                               const std::vector<std::string>& localizacoes);

}  // namespace plataforma
