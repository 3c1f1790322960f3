// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/comum/escrita_atomica.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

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

}  // namespace

std::optional<FalhaDeEscrita> escreverAtomicamente(
    const std::filesystem::path& arquivo, std::string_view texto,
    const std::function<void(const std::filesystem::path& temporario)>& antesDeTrocar) {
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
    if (!escreverTudo(fd, texto) || fsync(fd) != 0) {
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
