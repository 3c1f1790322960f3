// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace plataforma {

// The parts of a freedesktop desktop entry that say what an application is called and whether
// the user sees it, read by GLib's key-file reader: its escapes, its booleans ("true" or "1";
// anything it cannot read is false) and its locale rule for Name.
struct EntradaDesktop {
    std::string id;      // the desktop-file ID
    std::string tipo;    // Type
    std::string nome;    // Name in the language the entry was read for; empty without a Name
    std::string icone;   // Icon
    std::string exec;    // Exec
    bool noDisplay = false;
    bool hidden = false;

    // An application the user is shown.
    bool visivel() const { return tipo == "Application" && !noDisplay && !hidden; }
    // The base name of the program Exec runs, past an "env VAR=value" prefix; empty for none.
    std::string programa() const;

    // The group "Desktop Entry" of a desktop file's text, its Name in `idioma` ("pt_BR.UTF-8",
    // "sr_RS@latin"; empty for the plain Name) by the lang_COUNTRY@MODIFIER, lang_COUNTRY,
    // lang@MODIFIER, lang, Name fallback. None when the text is no key file or has no such group.
    static std::optional<EntradaDesktop> ler(std::string_view texto, std::string id, std::string_view idioma = {});
    // The value of one key of that group, unescaped; none when the text is no key file or the
    // group or the key is missing.
    static std::optional<std::string> valor(std::string_view texto, std::string_view chave);
};

// Every desktop entry of the applications folders of some data folders, read once.
class CatalogoDesktop {
public:
    CatalogoDesktop() = default;
    // <dados>/applications for each data folder, names in `idioma`; of two entries with the same
    // ID, the one in the earlier data folder wins.
    static CatalogoDesktop carregar(const std::vector<std::filesystem::path>& dados, std::string_view idioma = {});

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
