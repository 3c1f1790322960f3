/*
 * Reads small files whole through plain descriptors and trims white space from text. `lerAtributo`
 * joins the two, turning a failed read into an empty optional.
 */
#include "plataforma/linux/leitura.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plataforma {

bool lerArquivo(int pasta, const char* caminho, std::string& saida) {
    saida.clear();
    const int fd = ::openat(pasta, caminho, O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    bool ok = true;
    char bloco[4096];
    for (;;) {
        // A file of 5000 bytes takes two reads, 4096 and 904; one of exactly 4096 needs a second
        // that returns 0.
        const ssize_t n = ::read(fd, bloco, sizeof bloco);
        if (n > 0) {
            saida.append(bloco, static_cast<std::size_t>(n));
            // Regular, sysfs and procfs files give all they have at once; a short read is the end.
            if (static_cast<std::size_t>(n) < sizeof bloco) break;
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    if (!ok) saida.clear();
    return ok;
}

std::optional<std::string> lerAtributo(const std::filesystem::path& caminho) {
    std::string texto;
    if (!lerArquivo(AT_FDCWD, caminho.c_str(), texto)) return std::nullopt;
    // The trimmed view points into the local `texto`, so it is copied before that goes away.
    return std::string(aparar(texto));
}

// Returns a view into the caller's characters, valid only as long as they are. For "ab\n" the ends
// are 0 and 1, giving length 2.
std::string_view aparar(std::string_view texto) {
    constexpr std::string_view branco = " \t\r\n\v\f";
    const auto inicio = texto.find_first_not_of(branco);
    if (inicio == std::string_view::npos) return {};
    const auto fim = texto.find_last_not_of(branco);
    return texto.substr(inicio, fim - inicio + 1);
}

}  // namespace plataforma
