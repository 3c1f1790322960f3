// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// A bundle laid out by a test: X.app/Contents/Info.plist with the identifier, and a copy of a
// program as X.app/Contents/MacOS/<name>.
inline std::filesystem::path montarPacote(const std::filesystem::path& pasta, const std::string& nome,
                                          const std::string& identificador, const std::filesystem::path& programa) {
    namespace fs = std::filesystem;
    const fs::path pacote = pasta / (nome + ".app");
    fs::create_directories(pacote / "Contents" / "MacOS");
    std::ofstream(pacote / "Contents" / "Info.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n"
           "<key>CFBundleIdentifier</key><string>"
        << identificador
        << "</string>\n"
           "<key>CFBundleName</key><string>"
        << nome
        << "</string>\n"
           "<key>CFBundleExecutable</key><string>"
        << nome
        << "</string>\n"
           "</dict></plist>\n";
    const fs::path exe = pacote / "Contents" / "MacOS" / nome;
    fs::copy_file(programa, exe, fs::copy_options::overwrite_existing);
    fs::permissions(exe, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    return pacote;
}

// A child process the test talks to through its standard output, killed if still running when
// the object goes.
class Filho {
public:
    using Relogio = std::chrono::steady_clock;

    // `ambiente` is the whole environment of the child.
    Filho(const std::string& programa, std::vector<std::string> argumentos, std::vector<std::string> ambiente) {
        int cano[2];
        if (pipe2(cano, O_CLOEXEC) != 0) return;
        std::vector<std::string> args{programa};
        args.insert(args.end(), argumentos.begin(), argumentos.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& v : ambiente) envp.push_back(v.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t acoes;
        posix_spawn_file_actions_init(&acoes);
        posix_spawn_file_actions_adddup2(&acoes, cano[1], STDOUT_FILENO);
        if (posix_spawn(&pid_, programa.c_str(), &acoes, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&acoes);
        close(cano[1]);
        saida_ = cano[0];
    }
    ~Filho() {
        if (pid_ > 0 && !estado_) {
            kill(pid_, SIGKILL);
            int s = 0;
            waitpid(pid_, &s, 0);
        }
        if (saida_ >= 0) close(saida_);
    }
    Filho(const Filho&) = delete;
    Filho& operator=(const Filho&) = delete;

    pid_t pid() const { return pid_; }

    // The next line of output, or none when none came in time.
    std::optional<std::string> linha(std::chrono::milliseconds limite) {
        const auto fim = Relogio::now() + limite;
        while (true) {
            if (const auto n = lido_.find('\n'); n != std::string::npos) {
                std::string l = lido_.substr(0, n);
                lido_.erase(0, n + 1);
                return l;
            }
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(fim - Relogio::now()).count();
            if (resta <= 0) return std::nullopt;
            pollfd p{saida_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(resta)) <= 0) continue;
            char bloco[256];
            const ssize_t n = read(saida_, bloco, sizeof bloco);
            if (n <= 0) return std::nullopt;
            lido_.append(bloco, static_cast<std::size_t>(n));
        }
    }

    // The wait status once it has ended, or none while it still runs after `limite`.
    std::optional<int> fim(std::chrono::milliseconds limite) {
        const auto ate = Relogio::now() + limite;
        while (!estado_) {
            int s = 0;
            if (waitpid(pid_, &s, WNOHANG) == pid_) {
                estado_ = s;
                break;
            }
            if (Relogio::now() >= ate) break;
            usleep(10'000);
        }
        return estado_;
    }

private:
    pid_t pid_ = -1;
    int saida_ = -1;
    std::string lido_;
    std::optional<int> estado_;
};

// A small environment for children: the sanitizers' options, and the given folder as home, so
// nothing of the user's is read.
inline std::vector<std::string> ambienteDeFilho(const std::filesystem::path& casa, std::vector<std::string> extras = {}) {
    std::vector<std::string> v{"PATH=/usr/bin:/bin", "LANG=C.UTF-8", "HOME=" + casa.string(),
                               "XDG_CONFIG_HOME=" + (casa / ".config").string(),
                               "XDG_DATA_HOME=" + (casa / ".local/share").string()};
    for (const char* nome : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
        if (const char* valor = std::getenv(nome)) v.push_back(std::string(nome) + "=" + valor);
    }
    v.insert(v.end(), extras.begin(), extras.end());
    return v;
}
