// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

extern char** environ;

// A private X server on a display number of its own choosing, for the life of the object.
class XvfbDeTeste {
public:
    explicit XvfbDeTeste(const std::string& tela = "320x240x24") {
        int fds[2];
        if (pipe(fds) != 0) return;
        fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a desktop's server keeps running between programs (its panel and window
        // manager stay connected), so one program's exit does not make the next start wait
        // for the server to rebuild itself.
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset", "-screen", "0", tela.c_str(),
                              nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        close(fds[1]);
        // Xvfb writes its display number once it accepts connections.
        std::string lido;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0 && lido.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limite) {
            pollfd p{fds[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[16];
            const ssize_t n = read(fds[0], buf, sizeof buf);
            if (n <= 0) break;
            lido.append(buf, static_cast<std::size_t>(n));
        }
        close(fds[0]);
        if (const auto fim = lido.find('\n'); fim != std::string::npos) {
            lido.resize(fim);
            nome_ = std::string(":").append(lido);
        }
    }
    ~XvfbDeTeste() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    XvfbDeTeste(const XvfbDeTeste&) = delete;
    XvfbDeTeste& operator=(const XvfbDeTeste&) = delete;

    // ":N", or empty when the server did not start.
    const std::string& nome() const { return nome_; }

private:
    pid_t pid_ = -1;
    std::string nome_;
};
