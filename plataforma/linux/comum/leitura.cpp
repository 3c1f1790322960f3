// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/comum/leitura.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plataforma {

// Reads a file whole, up to a limit, and says why when it cannot. The version with ComoLer does
// the work; the shorter one reduces its result to yes or no under the default options, and
// lerAtributo builds on that one and trims the text with aparar. Text is left in saida only when
// the result is lido.
ResultadoDaLeitura lerArquivo(int pasta, const char* caminho, std::string& saida, ComoLer como) {
    saida.clear();
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    const int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (como.seguirLinks ? 0 : O_NOFOLLOW);
    const int fd = ::openat(pasta, caminho, flags);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ResultadoDaLeitura::ausente;
        // O_NOFOLLOW on a link; O_RDONLY on a folder opens, but some file systems say EISDIR.
        if (errno == ELOOP || errno == EISDIR || errno == ENXIO) return ResultadoDaLeitura::naoRegular;
        return ResultadoDaLeitura::falhou;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the file read even if the
    // path changes meanwhile.
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return ResultadoDaLeitura::falhou;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return ResultadoDaLeitura::naoRegular;
    }
    // sysfs and procfs files say 4096 or 0 whatever they hold, so the size is only a first hint.
    if (!como.soOComeco && st.st_size > 0 && static_cast<std::size_t>(st.st_size) > como.maximo) {
        ::close(fd);
        return ResultadoDaLeitura::grandeDemais;
    }
    ResultadoDaLeitura resultado = ResultadoDaLeitura::lido;
    char bloco[4096];
    for (;;) {
        const ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n > 0) {
            if (saida.size() + static_cast<std::size_t>(n) > como.maximo) {
                if (como.soOComeco) {
                    // With maximo 5000 and a 6000-byte file, the first block gives 4096 bytes and
                    // this adds 904 of the next 1904.
                    saida.append(bloco, como.maximo - saida.size());
                } else {
                    resultado = ResultadoDaLeitura::grandeDemais;
                }
                break;
            }
            saida.append(bloco, static_cast<std::size_t>(n));
            // Regular, sysfs and procfs files give all they have at once; a short read is the end.
            if (static_cast<std::size_t>(n) < sizeof bloco) break;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            resultado = ResultadoDaLeitura::falhou;
            break;
        }
    }
    ::close(fd);
    if (resultado != ResultadoDaLeitura::lido) saida.clear();
    return resultado;
}

bool lerArquivo(int pasta, const char* caminho, std::string& saida) {
    return lerArquivo(pasta, caminho, saida, ComoLer{}) == ResultadoDaLeitura::lido;
}

std::optional<std::string> lerAtributo(const std::filesystem::path& caminho) {
    std::string texto;
    // An empty file still gives an empty string; no value means the read failed.
    if (!lerArquivo(AT_FDCWD, caminho.c_str(), texto)) return std::nullopt;
    return std::string(aparar(texto));
}

std::string_view aparar(std::string_view texto) {
    constexpr std::string_view branco = " \t\r\n\v\f";
    const auto inicio = texto.find_first_not_of(branco);
    // Blank or empty text stops here, since substr would throw on npos.
    if (inicio == std::string_view::npos) return {};
    const auto fim = texto.find_last_not_of(branco);
    // For "  ab\n", inicio is 2 and fim is 3, so 2 characters are kept.
    return texto.substr(inicio, fim - inicio + 1);
}

}  // namespace plataforma
