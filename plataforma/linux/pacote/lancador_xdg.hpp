// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/lancador.hpp"
#include "plataforma/linux/pacote/escrita_de_entrada_desktop.hpp"

namespace plataforma {

// Lists a bundle in the user's data folder (XDG_DATA_HOME): a desktop entry
// `applications/<identifier>.desktop` that starts it through the session bus
// (DBusActivatable), and the bus's activation file `dbus-1/services/<identifier>.service`.
// Files are written atomically; a file at either place that we did not write is never replaced.
// The entry's icon is the bundle's `Contents/Resources/icons/hicolor/scalable/apps/<identifier>.svg`
// when it has one. The entry offers the control interface's actions (turn on for 30 minutes,
// until turned off, turn off), named in each of the bundle's localisations.
class LancadorXdg : public Lancador {
public:
    explicit LancadorXdg(std::filesystem::path dados);

    bool registrar(const RegistroNoLancador& registro, std::string& erro) override;
    // Whether `registrar` would find nothing of anyone else's in its way.
    bool podeRegistrar(const std::string& identificador, std::string& erro) const;
    // Removes both files when they are ours; true when none of ours is left.
    bool remover(const std::string& identificador, std::string& erro);

    std::filesystem::path arquivoDaEntrada(const std::string& identificador) const;
    std::filesystem::path arquivoDoServico(const std::string& identificador) const;
    // The bundle folder our entry for the identifier points to; none when there is none of ours.
    std::optional<std::string> pacoteRegistrado(const std::string& identificador) const;

    // The entry's actions for a bundle, their names translated by its `*.lproj` string tables.
    static std::vector<EntradaDeDesktop::Acao> acoes(const std::filesystem::path& pacote);

    // The launcher's two files for `registro`, as every install writes them: the entry with
    // `icone` and the actions, named by the string tables of the bundle at `tabelas` (the
    // registered bundle itself, or the built one a package installs elsewhere), and the bus's
    // activation file. None when a field cannot be written.
    struct Arquivos {
        std::string entrada;
        std::string servico;
    };
    static std::optional<Arquivos> arquivos(const RegistroNoLancador& registro, const std::optional<std::string>& icone,
                                            const std::filesystem::path& tabelas);

    // XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
    static std::filesystem::path pastaDoUsuario();

private:
    std::filesystem::path dados_;
};

}  // namespace plataforma
