// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/leitor_de_pastas_linux.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "plataforma/linux/comum/leitura.hpp"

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
        if (::lstat(caminho.c_str(), &s) == 0) {
            e.modificacao = static_cast<double>(s.st_mtim.tv_sec) + static_cast<double>(s.st_mtim.tv_nsec) / 1e9;
            e.regular = S_ISREG(s.st_mode);
        }
        entradas.push_back(std::move(e));
    }
    if (erro) return std::nullopt;
    return entradas;
}

std::optional<std::vector<std::uint8_t>> LeitorDePastasLinux::lerComeco(const std::filesystem::path& arquivo,
                                                                         std::size_t maximo) const {
    // Without blocking and without following links, so that a FIFO, a device or a file elsewhere
    // under a report's name can neither stall start-up nor end up attached to a mail.
    std::string texto;
    if (lerArquivo(AT_FDCWD, arquivo.c_str(), texto, ComoLer{maximo, false, true}) != ResultadoDaLeitura::lido) {
        return std::nullopt;
    }
    return std::vector<std::uint8_t>(texto.begin(), texto.end());
}

}  // namespace plataforma
