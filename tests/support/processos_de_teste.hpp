// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/arvore_temporaria.hpp"

// One process of a fixture /proc tree.
struct ProcessoDeTeste {
    std::int64_t pid = 0;
    std::uint32_t uid = 0;
    std::uint64_t inicio = 1000;  // stat field 22
    std::string cgroup{};         // the "0::" path; empty for no cgroup file
    std::string exe{};            // the exe link's target; empty for no link
    std::string argv0{};          // cmdline's first word; empty for an empty cmdline
    std::string comm = "proc";
};

// Writes the process's stat, status, cgroup, exe and cmdline under <arvore>/<proc>/<pid>/.
// Like the kernel, every process gets a folder of its own: one written again under a pid that
// is already there replaces that folder with a new one (a new inode), never edits it in place.
inline void escreverProcesso(const ArvoreTemporaria& arvore, const std::filesystem::path& proc,
                             const ProcessoDeTeste& p) {
    const auto final = proc / std::to_string(p.pid);
    const bool substitui = std::filesystem::exists(arvore / final);
    const auto pasta = substitui ? proc / (std::to_string(p.pid) + ".novo") : final;
    char stat[512];
    std::snprintf(stat, sizeof stat,
                  "%lld (%s) S 1 %lld %lld 0 -1 4194560 120 0 0 0 7 3 0 0 20 0 1 0 %llu 23592960 1234 "
                  "18446744073709551615 1 1 0 0 0 0 0 4096 0 0 0 0 17 3 0 0 0 0 0\n",
                  static_cast<long long>(p.pid), p.comm.c_str(), static_cast<long long>(p.pid),
                  static_cast<long long>(p.pid), static_cast<unsigned long long>(p.inicio));
    arvore.escrever(pasta / "stat", stat);
    arvore.escrever(pasta / "status", "Name:\t" + p.comm + "\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t" +
                                          std::to_string(p.pid) + "\nUid:\t" + std::to_string(p.uid) + "\t" +
                                          std::to_string(p.uid) + "\t" + std::to_string(p.uid) + "\t" +
                                          std::to_string(p.uid) + "\nGid:\t100\t100\t100\t100\n");
    if (!p.cgroup.empty()) arvore.escrever(pasta / "cgroup", "0::" + p.cgroup + "\n");
    if (!p.exe.empty()) arvore.ligar(pasta / "exe", p.exe);
    std::string cmdline = p.argv0;
    if (!cmdline.empty()) cmdline += std::string("\0--flag\0", 8);
    arvore.escrever(pasta / "cmdline", cmdline);
    if (substitui) {
        arvore.apagar(final);
        std::filesystem::rename(arvore / pasta, arvore / final);
    }
}
