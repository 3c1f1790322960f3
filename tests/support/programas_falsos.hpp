// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

// Stand-ins for desktop commands (xdg-open, xdg-mime, xdg-email…) in a folder of their own,
// which becomes the whole PATH for the life of the object: nothing real can be started.
// Each run of a recording program leaves one file with its name and arguments.
class ProgramasFalsos {
public:
    ProgramasFalsos();
    ~ProgramasFalsos();
    ProgramasFalsos(const ProgramasFalsos&) = delete;
    ProgramasFalsos& operator=(const ProgramasFalsos&) = delete;

    // A program that only records how it was run.
    void gravador(const std::string& nome);
    // `xdg-mime query default x-scheme-handler/<scheme>` answering from `padroes` (nothing for
    // a scheme without a handler).
    void xdgMime(const std::map<std::string, std::string>& padroes);
    void remover(const std::string& nome);

    // Every recorded run: the program's name, then its arguments.
    std::vector<std::vector<std::string>> chamadas() const;
    std::filesystem::path pasta() const;

private:
    void escrever(const std::string& nome, const std::string& script);

    QTemporaryDir dir_;
    std::string pathAntigo_;
    bool tinhaPath_ = false;
};
