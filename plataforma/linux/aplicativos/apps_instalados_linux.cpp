// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/apps_instalados_linux.hpp"

#include <fcntl.h>

#include <vector>

#include "core/texto_utf8.hpp"
#include "plataforma/linux/aplicativos/apps_em_execucao_linux.hpp"
#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"
#include "plataforma/linux/comum/leitura.hpp"

namespace plataforma {

namespace fs = std::filesystem;

namespace {

// Turns one desktop file into an installed-app record made of an ID and a display name. ler
// filters by suffix and file type before it reads anything, gets the ID from the path alone
// through idDoArquivo, and leaves the parsing to EntradaDesktop in the language fixed at
// construction.
constexpr std::string_view sufixo = ".desktop";

}  // namespace

AppsInstaladosLinux::AppsInstaladosLinux(std::string idioma) : idioma_(std::move(idioma)) {}

AppsInstaladosLinux::AppsInstaladosLinux() : AppsInstaladosLinux(AppsEmExecucaoLinux::idiomaDoAmbiente()) {}

std::string AppsInstaladosLinux::idDoArquivo(const fs::path& arquivo) {
    std::vector<std::string> partes;
    for (const auto& parte : arquivo.lexically_normal()) partes.push_back(parte.string());
    std::size_t inicio = partes.empty() ? 0 : partes.size() - 1;
    // Scans backwards so that the innermost "applications" wins, and inicio lands on the component
    // after it: /usr/share/applications/kde/foo.desktop starts at "kde" and gives "kde-foo". With
    // no match, inicio stays on the file name.
    for (std::size_t i = partes.size(); i-- > 1;) {
        if (partes[i - 1] == "applications") {
            inicio = i;
            break;
        }
    }
    std::string id;
    for (std::size_t i = inicio; i < partes.size(); ++i) {
        if (!id.empty()) id += '-';
        id += partes[i];
    }
    if (id.ends_with(sufixo)) id.resize(id.size() - sufixo.size());
    return id;
}

std::optional<AppInstalado> AppsInstaladosLinux::ler(const fs::path& arquivo) const {
    if (!arquivo.filename().string().ends_with(sufixo)) return std::nullopt;
    std::error_code erro;
    if (!fs::is_regular_file(arquivo, erro)) return std::nullopt;
    std::string texto;
    if (!lerArquivo(AT_FDCWD, arquivo.c_str(), texto)) return std::nullopt;
    // A file name is any bytes; the ID is stored as text, repaired the same way as the IDs of
    // running apps, so the two still meet.
    const std::string id = lumora::utf8Reparado(idDoArquivo(arquivo));
    const auto entrada = EntradaDesktop::ler(texto, id, idioma_);
    // The ID can be empty: a file called just ".desktop" directly in "applications" loses its
    // whole name to the suffix.
    if (!entrada || entrada->tipo != "Application" || entrada->hidden || id.empty()) return std::nullopt;
    std::string nome = entrada->nome;
    // An entry without a Name is still listed, under its ID.
    if (nome.empty()) nome = id;
    return AppInstalado{id, nome};
}

}  // namespace plataforma
