// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/aplicativos_abertos_proc.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/linhas.hpp"
#include "plataforma/controle.hpp"
#include "plataforma/linux/comum/leitura.hpp"
#include "plataforma/linux/pacote/pacote_no_disco.hpp"

namespace plataforma {

namespace {

namespace fs = std::filesystem;

int abrirPidfd(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

bool enviarSinal(int pidfd, int sinal) {
    return ::syscall(SYS_pidfd_send_signal, pidfd, sinal, nullptr, 0) == 0;
}

class AbertoPorPidfd : public AplicativoAberto {
public:
    AbertoPorPidfd(std::int32_t pid, int pidfd) : pid_(pid), pidfd_(pidfd) {}
    ~AbertoPorPidfd() override { ::close(pidfd_); }
    AbertoPorPidfd(const AbertoPorPidfd&) = delete;
    AbertoPorPidfd& operator=(const AbertoPorPidfd&) = delete;

    std::int32_t processo() const override { return pid_; }
    bool terminar() override { return enviarSinal(pidfd_, SIGTERM); }
    bool forcarTermino() override { return enviarSinal(pidfd_, SIGKILL); }
    bool terminou() const override {
        pollfd p{pidfd_, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }

private:
    std::int32_t pid_;
    int pidfd_;
};

std::optional<pid_t> numeroDoProcesso(std::string_view nome) {
    pid_t pid = 0;
    const auto [fim, erro] = std::from_chars(nome.data(), nome.data() + nome.size(), pid);
    if (erro != std::errc() || fim != nome.data() + nome.size() || pid <= 0) return std::nullopt;
    return pid;
}

// The real and effective user of a process, from the "Uid:" line of its status.
bool doMesmoUsuario(const fs::path& pasta) {
    std::string texto;
    if (!lerArquivo(AT_FDCWD, (pasta / "status").c_str(), texto)) return false;
    for (std::string_view linha : lumora::Linhas(texto)) {
        if (!linha.starts_with("Uid:")) continue;
        // "Uid:\treal\teffective\tsaved\tfilesystem"
        uid_t ids[2] = {};
        linha.remove_prefix(4);
        for (uid_t& id : ids) {
            while (!linha.empty() && (linha.front() == '\t' || linha.front() == ' ')) linha.remove_prefix(1);
            const auto [fim, erro] = std::from_chars(linha.data(), linha.data() + linha.size(), id);
            if (erro != std::errc()) return false;
            linha.remove_prefix(static_cast<std::size_t>(fim - linha.data()));
        }
        return ids[0] == ::getuid() && ids[1] == ::getuid();
    }
    return false;
}

std::optional<fs::path> executavelDe(const fs::path& pasta) {
    std::error_code erro;
    fs::path exe = fs::read_symlink(pasta / "exe", erro);
    if (erro) return std::nullopt;
    // A replaced program shows as "<path> (deleted)"; that copy no longer has a bundle.
    if (std::string_view(exe.native()).ends_with(" (deleted)")) return std::nullopt;
    return exe;
}

// Started with one of the command line's verbs: the program is talking to a copy, not being one.
bool daLinhaDeComando(const fs::path& pasta) {
    std::string cmdline;
    if (lerArquivo(AT_FDCWD, (pasta / "cmdline").c_str(), cmdline, ComoLer{.maximo = 4096, .soOComeco = true}) !=
        ResultadoDaLeitura::lido)
        return false;
    // The program, then its first argument, each ending in a NUL.
    const auto fimDoPrograma = cmdline.find('\0');
    if (fimDoPrograma == std::string::npos) return false;
    const auto fimDoPrimeiro = cmdline.find('\0', fimDoPrograma + 1);
    if (fimDoPrimeiro == std::string::npos) return false;
    const std::string primeiro = cmdline.substr(fimDoPrograma + 1, fimDoPrimeiro - fimDoPrograma - 1);
    return std::find(verbosDaLinhaDeComando.begin(), verbosDaLinhaDeComando.end(), primeiro) !=
           verbosDaLinhaDeComando.end();
}

}  // namespace

AplicativosAbertosProc::AplicativosAbertosProc(fs::path proc) : proc_(std::move(proc)) {}

std::vector<std::unique_ptr<AplicativoAberto>> AplicativosAbertosProc::comIdentificador(
    const std::string& identificador) {
    std::vector<std::unique_ptr<AplicativoAberto>> abertos;
    if (identificador.empty()) return abertos;

    std::map<fs::path, std::optional<std::string>> identificadores;  // per bundle, read once
    std::error_code erro;
    for (const auto& entrada : fs::directory_iterator(proc_, erro)) {
        const auto pid = numeroDoProcesso(entrada.path().filename().native());
        if (!pid) continue;
        // A process's folder belongs to its user: others' are passed over before anything is
        // opened. Ours are examined in full below, once pinned.
        struct stat pasta {};
        if (::stat(entrada.path().c_str(), &pasta) != 0 || pasta.st_uid != ::getuid()) continue;
        // Opened first: whatever is examined below, the pidfd stays with the process that had
        // this pid at this moment, and signals sent through it can reach no other.
        const int pidfd = abrirPidfd(*pid);
        if (pidfd < 0) continue;
        bool e = false;
        if (doMesmoUsuario(entrada.path()) && !daLinhaDeComando(entrada.path())) {
            if (const auto exe = executavelDe(entrada.path())) {
                if (const auto pacote = PacoteNoDisco::doExecutavel(*exe)) {
                    auto it = identificadores.find(*pacote);
                    if (it == identificadores.end()) {
                        it = identificadores.emplace(*pacote, PacoteNoDisco::lerIdentificador(*pacote)).first;
                    }
                    e = it->second == identificador;
                }
            }
        }
        if (e) {
            abertos.push_back(std::make_unique<AbertoPorPidfd>(*pid, pidfd));
        } else {
            ::close(pidfd);
        }
    }
    std::sort(abertos.begin(), abertos.end(),
              [](const auto& a, const auto& b) { return a->processo() < b->processo(); });
    return abertos;
}

}  // namespace plataforma
