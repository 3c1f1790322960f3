// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/programas_falsos.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

// Replaces the process's PATH with a temporary folder of shell scripts and restores it on
// destruction. One helper writes the scripts there; the recording ones leave a file per run in
// that same folder, which is later read back as lists of arguments. PATH belongs to the whole
// process, so objects that overlap must be destroyed in reverse order.
ProgramasFalsos::ProgramasFalsos() {
    if (const char* p = std::getenv("PATH")) {
        tinhaPath_ = true;
        pathAntigo_ = p;
    }
    setenv("PATH", dir_.path().toStdString().c_str(), 1);
}

ProgramasFalsos::~ProgramasFalsos() {
    // An unset PATH is unset again rather than left as an empty string.
    if (tinhaPath_) {
        setenv("PATH", pathAntigo_.c_str(), 1);
    } else {
        unsetenv("PATH");
    }
}

std::filesystem::path ProgramasFalsos::pasta() const { return dir_.path().toStdString(); }

void ProgramasFalsos::escrever(const std::string& nome, const std::string& script) {
    const auto caminho = pasta() / nome;
    // The unnamed stream closes at the end of this statement, so the script is complete before it
    // becomes executable.
    std::ofstream(caminho) << "#!/bin/sh\n" << script;
    ::chmod(caminho.c_str(), 0755);
}

void ProgramasFalsos::gravador(const std::string& nome) {
    // Written under a temporary name and renamed, so a reader never sees half a record.
    const std::string p = pasta().string();
    // Tools need full paths because PATH holds only this folder. The random suffix is carried
    // over: .t.Ab12Cd becomes chamada.Ab12Cd.
    escrever(nome, "t=$(/bin/mktemp '" + p + "/.t.XXXXXX') || exit 1\n"
                   "printf '%s\\0' \"${0##*/}\" \"$@\" > \"$t\"\n"
                   "/bin/mv \"$t\" '" + p + "/chamada.'\"${t##*.}\"\n");
}

void ProgramasFalsos::xdgMime(const std::map<std::string, std::string>& padroes) {
    std::string casos;
    for (const auto& [esquema, id] : padroes) casos += "  x-scheme-handler/" + esquema + ") echo '" + id + "' ;;\n";
    escrever("xdg-mime", "[ \"$1\" = query ] && [ \"$2\" = default ] || exit 2\ncase \"$3\" in\n" + casos +
                             "  *) ;;\nesac\nexit 0\n");
}

void ProgramasFalsos::remover(const std::string& nome) { std::filesystem::remove(pasta() / nome); }

std::vector<std::vector<std::string>> ProgramasFalsos::chamadas() const {
    std::vector<std::vector<std::string>> r;
    std::vector<std::filesystem::path> arquivos;
    for (const auto& e : std::filesystem::directory_iterator(pasta())) {
        if (e.path().filename().string().starts_with("chamada.")) arquivos.push_back(e.path());
    }
    // Suffixes are random, so this order is repeatable but does not tell which run came first.
    std::sort(arquivos.begin(), arquivos.end());
    for (const auto& a : arquivos) {
        std::ifstream f(a, std::ios::binary);
        const std::string bruto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        std::vector<std::string> partes;
        std::size_t inicio = 0;
        for (std::size_t i = 0; i < bruto.size(); ++i) {
            // NUL ends each part, so empty arguments survive: "xdg-open\0\0" gives {"xdg-open",
            // ""}.
            if (bruto[i] == '\0') {
                partes.push_back(bruto.substr(inicio, i - inicio));
                inicio = i + 1;
            }
        }
        r.push_back(partes);
    }
    return r;
}
