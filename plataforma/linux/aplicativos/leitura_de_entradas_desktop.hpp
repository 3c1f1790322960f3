// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plataforma {

// The parts of a freedesktop desktop entry that say what an application is called and whether
// the user sees it.
struct EntradaDesktop {
    std::string id;                                      // the desktop-file ID
    std::string tipo;                                    // Type
    std::map<std::string, std::string, std::less<>> nomes;  // Name by locale; "" for the plain Name
    std::string icone;                                   // Icon
    std::string exec;                                    // Exec
    bool noDisplay = false;
    bool hidden = false;

    // An application the user is shown.
    bool visivel() const { return tipo == "Application" && !noDisplay && !hidden; }
    // Name in `idioma` ("pt_BR", "pt-BR.UTF-8", "sr@latin"), by the desktop-entry rule:
    // lang_COUNTRY@MODIFIER, lang_COUNTRY, lang@MODIFIER, lang, then Name; empty without a Name.
    std::string nomeEm(std::string_view idioma) const;
    // The base name of the program Exec runs, past an "env VAR=value" prefix; empty for none.
    std::string programa() const;

    // The group "Desktop Entry" of a desktop file's text; none when the text has no such group.
    static std::optional<EntradaDesktop> ler(std::string_view texto, std::string id);
    // The value of one key of that group, unescaped; none when the group or the key is missing.
    static std::optional<std::string> valor(std::string_view texto, std::string_view chave);
};

// Every desktop entry of the applications folders of some data folders, read once.
class CatalogoDesktop {
public:
    CatalogoDesktop() = default;
    // <dados>/applications for each data folder; of two entries with the same ID, the one in the
    // earlier data folder wins.
    static CatalogoDesktop carregar(const std::vector<std::filesystem::path>& dados);

    const EntradaDesktop* porId(std::string_view id) const;
    // The entry of an application whose Exec runs a program of this base name, visible entries
    // first; none for shells and other wrappers, which would claim every process they run.
    const EntradaDesktop* porPrograma(std::string_view programa) const;
    // Whether a folder the catalogue was read from has changed (or appeared, or gone) since.
    bool desatualizado() const;

private:
    std::unordered_map<std::string, EntradaDesktop> entradas_;
    std::unordered_map<std::string, std::string> porPrograma_;
    // Every folder read, with its modification time then (none: it did not exist).
    std::vector<std::pair<std::filesystem::path, std::optional<std::filesystem::file_time_type>>> marcas_;
};

}  // namespace plataforma
