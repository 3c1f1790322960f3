// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace plataforma {

// The processes of a /proc tree, read from one open handle on its folder.
class PastaDeProcessos {
public:
    // Opens `raiz`; an unopenable folder lists no process.
    explicit PastaDeProcessos(const std::filesystem::path& raiz);
    ~PastaDeProcessos();
    PastaDeProcessos(const PastaDeProcessos&) = delete;
    PastaDeProcessos& operator=(const PastaDeProcessos&) = delete;

    bool aberta() const { return fd_ >= 0; }
    // A numeric entry, with the inode the listing gives for it. procfs makes a new inode for
    // every new process, so a pid listed with the inode it had before is the same process.
    struct Entrada {
        std::int64_t pid = 0;
        std::uint64_t inode = 0;
    };
    // The numeric entries, in no particular order.
    std::vector<Entrada> entradas() const;
    // Field 22 of PID/stat: when the process started, in clock ticks after boot. With the pid it
    // names one process for good, since pids are reused.
    std::optional<std::uint64_t> inicio(std::int64_t pid) const;
    // The real user id in PID/status.
    std::optional<std::uint32_t> dono(std::int64_t pid) const;
    // The text of PID/cgroup.
    std::optional<std::string> cgroup(std::int64_t pid) const;
    // The base name of the PID/exe link's target, without the " (deleted)" of a replaced file.
    std::optional<std::string> executavel(std::int64_t pid) const;
    // The base name of argv[0] in PID/cmdline.
    std::optional<std::string> argv0(std::int64_t pid) const;

private:
    std::optional<std::string> ler(std::int64_t pid, const char* arquivo) const;

    int fd_ = -1;
    mutable std::string buffer_;
};

}  // namespace plataforma
