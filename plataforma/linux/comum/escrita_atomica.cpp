// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/comum/escrita_atomica.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "plataforma/linux/comum/leitura.hpp"

namespace plataforma {

namespace {

bool escreverTudo(int fd, std::string_view texto) {
    const char* p = texto.data();
    std::size_t resta = texto.size();
    while (resta > 0) {
        const ssize_t n = ::write(fd, p, resta);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        resta -= static_cast<std::size_t>(n);
    }
    return true;
}

// The process's umask, read without changing it (umask(2) can only set it, for every thread).
mode_t mascara() {
    std::string status;
    if (lerArquivo(AT_FDCWD, "/proc/self/status", status)) {
        const auto linha = status.find("\nUmask:");
        if (linha != std::string::npos) {
            const auto valor = std::strtoul(status.c_str() + linha + 7, nullptr, 8);
            return static_cast<mode_t>(valor) & 0777;
        }
    }
    return 077;  // unknown: the most private
}

// The mode the new file takes: the replaced file's, or a fresh one's.
mode_t modoDe(const std::filesystem::path& arquivo, mode_t modoNovo) {
    struct stat st {};
    if (::stat(arquivo.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0777;
    return modoNovo & ~mascara() & 0777;
}

}  // namespace

std::optional<FalhaDeEscrita> escreverAtomicamente(
    const std::filesystem::path& arquivo, std::string_view texto,
    const std::function<void(const std::filesystem::path& temporario)>& antesDeTrocar, mode_t modoNovo) {
    const std::filesystem::path pasta = arquivo.parent_path();
    const std::string modelo = (pasta / (arquivo.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> nome(modelo.begin(), modelo.end());
    nome.push_back('\0');
    const int fd = mkstemp(nome.data());
    if (fd < 0) return FalhaDeEscrita{pasta, errno};

    const std::filesystem::path temporario(nome.data());
    auto desistir = [&](int numero) {
        unlink(temporario.c_str());
        return FalhaDeEscrita{arquivo, numero};
    };
    // mkstemp makes it private; a replaced file's readers must still read it.
    if (fchmod(fd, modoDe(arquivo, modoNovo)) != 0 || !escreverTudo(fd, texto) || fsync(fd) != 0) {
        const int numero = errno;
        close(fd);
        return desistir(numero);
    }
    if (close(fd) != 0) return desistir(errno);

    if (antesDeTrocar) antesDeTrocar(temporario);

    if (::rename(temporario.c_str(), arquivo.c_str()) != 0) return desistir(errno);

    // The rename itself is only durable once the folder is synced.
    const int dirfd = open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        fsync(dirfd);
        close(dirfd);
    }
    return std::nullopt;
}

}  // namespace plataforma
