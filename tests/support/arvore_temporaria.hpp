// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A fresh folder under the temporary directory, removed with everything in it at the end.
class ArvoreTemporaria {
public:
    // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable buffer, and raiz_
    // is taken only after the call has put the real name there.
    ArvoreTemporaria() {
        std::string modelo = (std::filesystem::temp_directory_path() / "nembra-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp failed");
        raiz_ = modelo;
    }
    ~ArvoreTemporaria() {
        std::error_code e;
        // Gives the owner back full rights on the root itself, in case a test took them away,
        // since removal needs to list and write that folder. The error_code overloads keep the
        // destructor from throwing.
        std::filesystem::permissions(raiz_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, e);
        std::filesystem::remove_all(raiz_, e);
    }
    // A copy would make two destructors delete the same folder.
    ArvoreTemporaria(const ArvoreTemporaria&) = delete;
    ArvoreTemporaria& operator=(const ArvoreTemporaria&) = delete;

    const std::filesystem::path& raiz() const { return raiz_; }
    std::filesystem::path operator/(const std::filesystem::path& relativo) const { return raiz_ / relativo; }

    // Writes `conteudo` to the file, creating the folders on the way.
    std::filesystem::path escrever(const std::filesystem::path& relativo, std::string_view conteudo) const {
        const auto caminho = raiz_ / relativo;
        std::filesystem::create_directories(caminho.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes have been
        // flushed by the time the path is returned.
        std::ofstream(caminho, std::ios::binary | std::ios::trunc).write(conteudo.data(),
                                                                          static_cast<std::streamsize>(conteudo.size()));
        return caminho;
    }
    std::filesystem::path pasta(const std::filesystem::path& relativo) const {
        std::filesystem::create_directories(raiz_ / relativo);
        return raiz_ / relativo;
    }
    // A symbolic link at `relativo` to `alvo` (which need not exist).
    void ligar(const std::filesystem::path& relativo, const std::filesystem::path& alvo) const {
        const auto caminho = raiz_ / relativo;
        std::filesystem::create_directories(caminho.parent_path());
        // create_symlink fails if the name is taken. Removing an old link deletes the link and
        // leaves its target alone.
        std::filesystem::remove(caminho);
        std::filesystem::create_symlink(alvo, caminho);
    }
    // Succeeds quietly when nothing is there.
    void apagar(const std::filesystem::path& relativo) const { std::filesystem::remove_all(raiz_ / relativo); }

private:
    std::filesystem::path raiz_;
};
