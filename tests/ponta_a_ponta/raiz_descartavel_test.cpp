// SPDX-License-Identifier: GPL-3.0-or-later
// The throwaway root the package's test installs in: what a command writes under /usr, /etc and
// /var stays in it, and the machine's own files and package database are as they were.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/plataforma/processo_filho.hpp"
#include "tests/support/ler_arquivo.hpp"

namespace fs = std::filesystem;

namespace {

}  // namespace

TEST(RaizDescartavel, WhatACommandWritesUnderUsrEtcAndVarStaysInIt) {
    if (::geteuid() != 0) {
        const auto s = rodarFilho({NEMBRA_RAIZ_DESCARTAVEL, "/bin/true"});
        EXPECT_EQ(s.codigo, 77);
        EXPECT_EQ(s.texto, "raiz_descartavel: skipped: a throwaway root (a private mount namespace and overlays) "
                           "needs root\n");
        GTEST_SKIP() << s.texto;
    }
    const std::string marca = "nembra-raiz-prova-" + std::to_string(::getpid());
    const fs::path novos[] = {fs::path("/usr/lib") / marca, fs::path("/etc") / marca, fs::path("/var/lib/dpkg") / marca};
    // A file the machine already has beside dpkg's database, changed in place and then removed,
    // the way dpkg rewrites and deletes its own files.
    const fs::path existente = fs::path("/var/lib/dpkg") / (marca + "-existente");
    std::ofstream(existente) << "antes\n";
    std::string roteiro = "set -e; test -n \"$NEMBRA_RAIZ_DESCARTAVEL\";";
    for (const fs::path& p : novos) roteiro += " echo dentro > '" + p.string() + "'; test -s '" + p.string() + "';";
    roteiro += " echo depois >> '" + existente.string() + "'; test \"$(cat '" + existente.string() +
               "')\" = \"$(printf 'antes\\ndepois')\"; rm '" + existente.string() + "'; echo ok";
    const auto s = rodarFilho({NEMBRA_RAIZ_DESCARTAVEL, "/bin/sh", "-c", roteiro});
    EXPECT_EQ(s.codigo, 0) << s.texto;
    EXPECT_EQ(s.texto, "ok\n");
    for (const fs::path& p : novos) EXPECT_FALSE(fs::exists(p)) << p << " reached the machine";
    EXPECT_EQ(lerArquivo(existente), "antes\n");
    fs::remove(existente);

    // The command's status comes back, and what lives outside those folders is the machine's.
    const fs::path fora = fs::temp_directory_path() / marca;
    EXPECT_EQ(rodarFilho({NEMBRA_RAIZ_DESCARTAVEL, "/bin/sh", "-c", "echo fora > '" + fora.string() + "'; exit 3"}).codigo,
              3);
    EXPECT_EQ(lerArquivo(fora), "fora\n");
    fs::remove(fora);
}
