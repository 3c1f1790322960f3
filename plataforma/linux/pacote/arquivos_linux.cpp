// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/pacote/arquivos_linux.hpp"

#include <fcntl.h>
#include <stdio.h>

#include <QFile>
#include <QString>
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

namespace plataforma {

namespace {

namespace fs = std::filesystem;

// Tests for, trashes, copies and creates files and folders, reporting each failure as a false
// return with a readable message in `erro`. A copy grows under a provisional name beside its
// destination and is renamed only once complete, so a half-made copy never stands under the final
// name. Existence tests look at a link itself rather than its target, so a dangling link still
// counts as occupying its name.
std::string descricao(int numero) { return std::error_code(numero, std::generic_category()).message(); }

// A name beside `destino` that nothing uses yet, for the copy to grow under before it gets its
// real name.
fs::path nomeProvisorio(const fs::path& destino) {
    std::random_device acaso;
    std::error_code erro;
    for (int i = 0; i < 100; ++i) {
        fs::path p = destino;
        p += ".copiando-" + std::to_string(acaso() % 1000000);
        if (!fs::exists(fs::symlink_status(p, erro))) return p;
    }
    return {};
}

}  // namespace

bool ArquivosLinux::existe(const std::string& caminho) const {
    std::error_code erro;
    return fs::exists(fs::symlink_status(caminho, erro));
}

bool ArquivosLinux::moverParaOLixo(const std::string& caminho, std::string& erro) {
    QFile item(QString::fromStdString(caminho));
    if (item.moveToTrash()) return true;
    erro = item.errorString().toStdString();
    if (erro.empty()) erro = "the trash could not take it";
    return false;
}

bool ArquivosLinux::copiar(const std::string& origem, const std::string& destino, std::string& erro) {
    std::error_code e;
    // Refuses early, before the cost of a long copy; the rename below still settles the case where
    // the name is taken meanwhile.
    if (existe(destino)) {
        erro = descricao(EEXIST);
        return false;
    }
    const fs::path provisorio = nomeProvisorio(destino);
    // An empty path means that a hundred random names were all taken.
    if (provisorio.empty()) {
        erro = descricao(EEXIST);
        return false;
    }
    fs::copy(origem, provisorio, fs::copy_options::recursive | fs::copy_options::copy_symlinks, e);
    if (!e) {
        // The finished copy takes its name in one step, and never over something that appeared
        // there meanwhile.
        if (::renameat2(AT_FDCWD, provisorio.c_str(), AT_FDCWD, destino.c_str(), RENAME_NOREPLACE) != 0) {
            e = std::error_code(errno, std::generic_category());
        }
    }
    if (e) {
        // The clean-up has its own error code, so the message still tells why the copy or the
        // rename failed.
        std::error_code ignorado;
        fs::remove_all(provisorio, ignorado);
        erro = e.message();
        return false;
    }
    return true;
}

bool ArquivosLinux::criarPastas(const std::string& caminho, std::string& erro) {
    std::error_code e;
    fs::create_directories(caminho, e);
    if (e) {
        erro = e.message();
        return false;
    }
    // Asks again, because success here must mean that the path itself is a folder.
    if (!fs::is_directory(caminho, e)) {
        erro = descricao(ENOTDIR);
        return false;
    }
    return true;
}

}  // namespace plataforma
