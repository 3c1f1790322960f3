/*
 * Lists a folder's visible entries with their modification times, and reads the first bytes of a
 * file. Both report failure through an empty optional instead of throwing file system errors.
 */
#include "plataforma/linux/leitor_de_pastas_linux.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace plataforma {

std::optional<std::vector<EntradaDePasta>> LeitorDePastasLinux::listar(const std::filesystem::path& pasta) const {
    std::error_code erro;
    std::filesystem::directory_iterator it(pasta, erro);
    if (erro) return std::nullopt;
    std::vector<EntradaDePasta> entradas;
    for (; it != std::filesystem::directory_iterator(); it.increment(erro)) {
        if (erro) return std::nullopt;
        const auto& caminho = it->path();
        if (caminho.filename().string().starts_with('.')) continue;
        EntradaDePasta e{caminho, std::nullopt};
        struct stat s {};
        // Follows symbolic links, so the time is the target's. When it fails, as for a dangling
        // link, the entry is still listed, without a time.
        if (::stat(caminho.c_str(), &s) == 0) {
            // Seconds with a fraction: 10 s and 500000000 ns give 10.5.
            e.modificacao = static_cast<double>(s.st_mtim.tv_sec) + static_cast<double>(s.st_mtim.tv_nsec) / 1e9;
        }
        entradas.push_back(std::move(e));
    }
    // A failed increment turns the iterator into the end one, which leaves the loop just as a
    // complete listing does; only `erro` tells them apart.
    if (erro) return std::nullopt;
    return entradas;
}

std::optional<std::vector<std::uint8_t>> LeitorDePastasLinux::lerComeco(const std::filesystem::path& arquivo,
                                                                         std::size_t maximo) const {
    // Non-blocking, so that a FIFO or a device under a report's name cannot stall start-up.
    const int fd = ::open(arquivo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(maximo);
    std::size_t lidos = 0;
    while (lidos < maximo) {
        const ssize_t n = ::read(fd, bytes.data() + lidos, maximo - lidos);
        if (n < 0 && errno == EINTR) continue;
        // A read error discards what had arrived, and the caller gets an empty vector, not the
        // empty optional that means the file could not be opened.
        if (n < 0) {
            lidos = 0;
            break;
        }
        if (n == 0) break;
        lidos += static_cast<std::size_t>(n);
    }
    ::close(fd);
    bytes.resize(lidos);
    return bytes;
}

}  // namespace plataforma
