// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"

#include <fcntl.h>
#include <glib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <system_error>

#include "core/texto_utf8.hpp"
#include "plataforma/linux/comum/leitura.hpp"

namespace plataforma {

namespace fs = std::filesystem;

namespace {

// Reads desktop entries through GLib's key-file parser and indexes them by ID and by program.
// EntradaDesktop::ler parses one text, after repararNomes has made its names readable.
// CatalogoDesktop::carregar walks the data folders in order of precedence, stores the entries,
// then builds the program index from them in a second pass. It also records folder times, which
// desatualizado later compares with the disk.
constexpr const char* grupo = G_KEY_FILE_DESKTOP_GROUP;

using ArquivoDeChaves = std::unique_ptr<GKeyFile, decltype(&g_key_file_free)>;

// The text as GLib reads a key file, when it is one and has the group "Desktop Entry". A file
// GLib refuses (a line that is no group, key or comment; keys before the first group; an
// unsupported Encoding) is one that GLib's own launchers and menus leave out as well.
ArquivoDeChaves abrir(std::string_view texto) {
    ArquivoDeChaves arquivo(g_key_file_new(), &g_key_file_free);
    // Every translation is kept: the language asked for need not be this process's.
    if (!g_key_file_load_from_data(arquivo.get(), texto.data(), texto.size(), G_KEY_FILE_KEEP_TRANSLATIONS, nullptr) ||
        !g_key_file_has_group(arquivo.get(), grupo)) {
        // An empty pointer is how callers learn that the text is unusable.
        arquivo.reset();
    }
    return arquivo;
}

// Takes ownership of a string allocated by GLib: it is copied and freed here, so callers must not
// free it. Null, GLib's answer for a missing or unreadable value, becomes nullopt.
std::optional<std::string> tomar(gchar* valor) {
    if (!valor) return std::nullopt;
    std::string texto(valor);
    g_free(valor);
    return texto;
}

std::string cadeia(GKeyFile* arquivo, const char* chave) {
    return tomar(g_key_file_get_string(arquivo, grupo, chave, nullptr)).value_or(std::string());
}

bool booleano(GKeyFile* arquivo, const char* chave) {
    return g_key_file_get_boolean(arquivo, grupo, chave, nullptr) != FALSE;
}

// GLib passes over a Name that is no valid UTF-8 as if it were missing; names reach menus and
// the stored list of apps, so a stray byte is repaired instead, the same way as everywhere else.
void repararNomes(GKeyFile* arquivo) {
    // The key list is a separate copy, so values can be replaced while it is being walked.
    gchar** chaves = g_key_file_get_keys(arquivo, grupo, nullptr, nullptr);
    for (gchar** c = chaves; c && *c; ++c) {
        const std::string_view chave(*c);
        if (chave != G_KEY_FILE_DESKTOP_KEY_NAME && !chave.starts_with("Name[")) continue;
        // Reads the raw value, with its escapes intact, because g_key_file_set_value writes raw
        // text back. Going through the unescaped string would lose a level of escaping.
        gchar* bruto = g_key_file_get_value(arquivo, grupo, *c, nullptr);
        if (bruto && !g_utf8_validate(bruto, -1, nullptr)) {
            g_key_file_set_value(arquivo, grupo, *c, lumora::utf8Reparado(bruto).c_str());
        }
        g_free(bruto);
    }
    g_strfreev(chaves);
}

std::string_view nomeBase(std::string_view caminho) {
    const auto barra = caminho.rfind('/');
    return barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
}

// Programs that run other things: matching them would make every shell or script an app.
constexpr std::array<std::string_view, 14> kIntermediarios{
    "sh", "bash", "dash", "zsh", "fish", "env", "flatpak", "snap", "python", "python3", "perl", "ruby", "node", "java"};

}  // namespace

std::optional<EntradaDesktop> EntradaDesktop::ler(std::string_view texto, std::string id, std::string_view idioma) {
    const auto arquivo = abrir(texto);
    if (!arquivo) return std::nullopt;
    GKeyFile* k = arquivo.get();
    repararNomes(k);
    EntradaDesktop e;
    e.id = std::move(id);
    e.tipo = cadeia(k, G_KEY_FILE_DESKTOP_KEY_TYPE);
    const std::string lingua(idioma);
    // GLib takes a null locale to mean the process's own language, so an empty idioma asks for the
    // plain key instead.
    e.nome = tomar(lingua.empty() ? g_key_file_get_string(k, grupo, G_KEY_FILE_DESKTOP_KEY_NAME, nullptr)
                                  : g_key_file_get_locale_string(k, grupo, G_KEY_FILE_DESKTOP_KEY_NAME,
                                                                 lingua.c_str(), nullptr))
                 .value_or(std::string());
    e.icone = cadeia(k, G_KEY_FILE_DESKTOP_KEY_ICON);
    e.exec = cadeia(k, G_KEY_FILE_DESKTOP_KEY_EXEC);
    e.noDisplay = booleano(k, G_KEY_FILE_DESKTOP_KEY_NO_DISPLAY);
    e.hidden = booleano(k, G_KEY_FILE_DESKTOP_KEY_HIDDEN);
    return e;
}

std::optional<std::string> EntradaDesktop::valor(std::string_view texto, std::string_view chave) {
    const auto arquivo = abrir(texto);
    if (!arquivo) return std::nullopt;
    return tomar(g_key_file_get_string(arquivo.get(), grupo, std::string(chave).c_str(), nullptr));
}

std::string EntradaDesktop::programa() const {
    // Split as GLib's launcher splits an Exec line before it runs it.
    gchar** argv = nullptr;
    // Fails on an empty Exec or an unclosed quote, and the entry then has no program.
    if (!g_shell_parse_argv(exec.c_str(), nullptr, &argv, nullptr)) return {};
    std::size_t i = 0;
    // Skips env together with its options and assignments: "env LANG=C /usr/bin/gimp %U" gives
    // "gimp". When nothing follows, the result is empty.
    if (argv[i] && nomeBase(argv[i]) == "env") {
        ++i;
        while (argv[i] && (std::strchr(argv[i], '=') || argv[i][0] == '-')) ++i;
    }
    std::string programa = argv[i] ? std::string(nomeBase(argv[i])) : std::string();
    g_strfreev(argv);
    return programa;
}

CatalogoDesktop CatalogoDesktop::carregar(const std::vector<fs::path>& dados, std::string_view idioma) {
    CatalogoDesktop c;
    // The order of reading, kept apart because an unordered_map has none; the second pass needs it
    // to respect folder precedence.
    std::vector<std::string> ordem;
    std::string texto;
    for (const auto& base : dados) {
        const fs::path pasta = base / "applications";
        std::error_code erro;
        const auto quando = fs::last_write_time(pasta, erro);
        // The time is taken before the folder is listed, so a change during the scan still shows
        // up as a difference later. A missing folder is recorded too, so that its appearance is
        // noticed.
        c.marcas_.emplace_back(pasta, erro ? std::nullopt : std::optional(quando));
        if (erro) continue;

        std::vector<fs::path> arquivos;
        fs::recursive_directory_iterator it(pasta, fs::directory_options::skip_permission_denied, erro);
        for (; !erro && it != fs::recursive_directory_iterator(); it.increment(erro)) {
            std::error_code e2;
            if (it->is_directory(e2)) {
                // Subfolders need marks of their own, because adding a file inside one does not
                // touch the parent's time.
                const auto t = fs::last_write_time(it->path(), e2);
                c.marcas_.emplace_back(it->path(), e2 ? std::nullopt : std::optional(t));
            } else if (it->path().extension() == ".desktop" && it->is_regular_file(e2)) {
                arquivos.push_back(it->path().lexically_relative(pasta));
            }
        }
        // Directory order is unspecified. Sorting makes the winner predictable when "a/b.desktop"
        // and "a-b.desktop" both map to the ID "a-b".
        std::sort(arquivos.begin(), arquivos.end());
        for (const auto& relativo : arquivos) {
            std::string id = relativo.generic_string();
            // Cannot underflow: the extension test let through only names ending in these 8
            // characters.
            id.resize(id.size() - 8);  // ".desktop"
            std::replace(id.begin(), id.end(), '/', '-');
            // The first entry parsed keeps the ID, even if it is Hidden, so an earlier data folder
            // can mask an entry of a later one. A file that cannot be read or parsed does not
            // claim its ID.
            if (c.entradas_.contains(id)) continue;
            if (!lerArquivo(AT_FDCWD, (pasta / relativo).c_str(), texto)) continue;
            auto entrada = EntradaDesktop::ler(texto, id, idioma);
            if (!entrada) continue;
            ordem.push_back(id);
            c.entradas_.emplace(id, std::move(*entrada));
        }
    }

    for (const auto& id : ordem) {
        const auto& e = c.entradas_.at(id);
        // Entries of other types stay reachable through porId but are never matched to a program.
        if (e.tipo != "Application") continue;
        auto programa = e.programa();
        if (programa.empty() ||
            std::find(kIntermediarios.begin(), kIntermediarios.end(), programa) != kIntermediarios.end()) {
            continue;
        }
        const auto [it, novo] = c.porPrograma_.emplace(std::move(programa), id);
        // The first entry for a program stays unless it is invisible and a later one is visible.
        // With a NoDisplay entry first and two visible ones after it, the second entry wins.
        if (!novo && e.visivel() && !c.entradas_.at(it->second).visivel()) it->second = id;
    }
    return c;
}

// The pointer refers into the catalogue and lasts only as long as its contents; null means an
// unknown ID.
const EntradaDesktop* CatalogoDesktop::porId(std::string_view id) const {
    const auto it = entradas_.find(std::string(id));
    return it == entradas_.end() ? nullptr : &it->second;
}

const EntradaDesktop* CatalogoDesktop::porPrograma(std::string_view programa) const {
    const auto it = porPrograma_.find(std::string(programa));
    return it == porPrograma_.end() ? nullptr : porId(it->second);
}

bool CatalogoDesktop::desatualizado() const {
    for (const auto& [pasta, quando] : marcas_) {
        std::error_code erro;
        const auto agora = fs::last_write_time(pasta, erro);
        // Comparing optionals covers all the cases: a folder that was absent and still is counts
        // as unchanged, while one that appeared or vanished differs.
        if ((erro ? std::nullopt : std::optional(agora)) != quando) return true;
    }
    return false;
}

}  // namespace plataforma
