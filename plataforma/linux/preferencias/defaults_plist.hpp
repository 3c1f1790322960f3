// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "core/defaults.hpp"

namespace plataforma {

// A user-defaults domain kept as one XML property list, `<pasta>/<dominio>.plist`.
//
// Every change is written at once and atomically (a temporary file in the same folder, synced,
// then renamed over the old one), so a crash leaves either the old file or the new one. When the
// file is a symbolic link (dotfile managers keep them), the write goes to the file it names, with
// the temporary file beside that one, and the link stays. The file is read again whenever another
// writer has replaced it, so a write never undoes theirs. A file that cannot be read is an empty
// domain, and is renamed to `<dominio>.plist.corrupt-<UTC time>` just before the first write
// would replace it; so is a file with an entry nested too deep to read, whose other entries are
// read as usual. Something that is no regular file under the name (a folder, a FIFO, a device,
// also through a link) is never read and never written through: the domain lives in memory until
// it is gone. A write that fails keeps the value in memory, reports through `aoFalhar` and is
// tried again with the next change; nothing is thrown. Opening the domain removes the temporary
// files that writes interrupted before this process started left behind.
class DefaultsEmPlist : public lumora::Defaults {
public:
    struct Opcoes {
        // Told why a write failed (the file, and the system's description).
        std::function<void(const std::string& descricao)> aoFalhar;
        // Told, once for each version of the file, why the domain's file was not read (no
        // regular file, too large, no property list); the domain starts empty.
        std::function<void(const std::string& descricao)> aoNaoLer;
        // Runs when the complete temporary file is about to replace the domain's file; lets a
        // test stop a write at its most delicate point.
        std::function<void(const std::filesystem::path& temporario)> antesDeTrocar;
    };

    // `dominio` must be a plain file name (no "/", not "." or ".."); anything else throws
    // std::invalid_argument.
    DefaultsEmPlist(std::filesystem::path pasta, std::string dominio, Opcoes opcoes = {});

    std::optional<lumora::Valor> objeto(std::string_view chave) const override;
    void gravar(std::string_view chave, std::optional<lumora::Valor> valor) override;
    lumora::Valor::Dicionario dominioPersistente(std::string_view nome) const override;

    const std::string& dominio() const { return dominio_; }
    const std::filesystem::path& arquivo() const { return arquivo_; }
    // Why the last write failed, until a write succeeds.
    std::optional<std::string> falha() const;

    // The file of a domain in a folder, or none for a name that is no plain file name.
    static std::optional<std::filesystem::path> arquivoDoDominio(const std::filesystem::path& pasta,
                                                                 std::string_view nome);

private:
    // What tells one version of the file from another: a rename always brings a new inode.
    struct Identidade {
        bool existe = false;
        dev_t dispositivo = 0;
        ino_t inode = 0;
        off_t tamanho = 0;
        long long modificado = 0;  // nanoseconds
        long long mudado = 0;
        mode_t modo = 0;
        bool operator==(const Identidade&) const = default;
    };

    // 0, or the errno of the failed stat.
    static int lerIdentidade(const std::filesystem::path& arquivo, Identidade& identidade);
    void recarregarSePreciso() const;
    bool escrever();
    bool guardarIlegivel(const std::filesystem::path& alvo);
    void falhar(const std::string& descricao);

    std::filesystem::path pasta_;
    std::string dominio_;
    std::filesystem::path arquivo_;
    Opcoes opcoes_;

    mutable std::mutex tranca_;
    mutable lumora::Valor::Dicionario valores_;
    mutable std::optional<Identidade> visto_;  // none until the file was first looked at
    mutable bool ilegivel_ = false;            // the file on disk holds what we could not read
    mutable bool recusado_ = false;            // no regular file: never to be replaced
    // Changes not yet on disk, laid again over whatever the file holds when it is re-read.
    std::map<std::string, std::optional<lumora::Valor>, std::less<>> pendentes_;
    std::optional<std::string> falha_;
};

}  // namespace plataforma
