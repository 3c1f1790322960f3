// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/processos.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>

#include "plataforma/linux/comum/leitura.hpp"

namespace plataforma {

namespace {

// Reads process facts from a /proc tree, with paths resolved relative to one directory descriptor
// held for the object's lifetime. entradas supplies the pids, and the other readers open files
// under a pid, giving nullopt when the process has gone or the text is not as expected. ler and
// inicio share buffer_ as scratch space, so one object must not be used from several threads at
// once, despite the const methods.
std::string_view nomeBase(std::string_view caminho) {
    const auto barra = caminho.rfind('/');
    return barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
}

// Succeeds only if the whole text is a number that fits N; empty text, trailing characters and
// overflow all fail.
template <typename N>
bool numero(std::string_view texto, N& valor) {
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return erro == std::errc() && fim == texto.data() + texto.size();
}

}  // namespace

PastaDeProcessos::PastaDeProcessos(const std::filesystem::path& raiz)
    : fd_(::open(raiz.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

PastaDeProcessos::~PastaDeProcessos() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<PastaDeProcessos::Entrada> PastaDeProcessos::entradas() const {
    std::vector<Entrada> lista;
    if (fd_ < 0) return lista;
    // fdopendir takes over the descriptor it is given, so give it its own.
    const int copia = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copia < 0) return lista;
    // copia also has its own read position, so each call lists from the beginning. On success
    // closedir closes it; on failure it has to be closed by hand.
    DIR* pasta = ::fdopendir(copia);
    if (!pasta) {
        ::close(copia);
        return lista;
    }
    while (const dirent* e = ::readdir(pasta)) {
        const std::string_view nome(e->d_name);
        std::int64_t pid = 0;
        // Keeps only names that are entirely digits with no leading zero, which passes over
        // entries such as "self" and "meminfo".
        if (!nome.empty() && nome[0] != '0' && numero(nome, pid)) lista.push_back({pid, e->d_ino});
    }
    ::closedir(pasta);
    return lista;
}

std::optional<std::string> PastaDeProcessos::ler(std::int64_t pid, const char* arquivo) const {
    char caminho[48];
    std::snprintf(caminho, sizeof caminho, "%lld/%s", static_cast<long long>(pid), arquivo);
    if (!lerArquivo(fd_, caminho, buffer_)) return std::nullopt;
    // Returns a copy, since the next read overwrites buffer_.
    return buffer_;
}

std::optional<std::uint64_t> PastaDeProcessos::inicio(std::int64_t pid) const {
    char caminho[32];
    std::snprintf(caminho, sizeof caminho, "%lld/stat", static_cast<long long>(pid));
    if (!lerArquivo(fd_, caminho, buffer_)) return std::nullopt;
    // The command name in parentheses may hold spaces and parentheses: count from the last ')'.
    std::string_view texto(buffer_);
    const auto fecha = texto.rfind(')');
    if (fecha == std::string_view::npos) return std::nullopt;
    texto.remove_prefix(fecha + 1);
    // Fields 3 to 21 come before it.
    for (int campo = 3; campo < 22; ++campo) {
        const auto palavra = texto.find_first_not_of(' ');
        if (palavra == std::string_view::npos) return std::nullopt;
        const auto fim = texto.find(' ', palavra);
        if (fim == std::string_view::npos) return std::nullopt;
        texto.remove_prefix(fim);
    }
    // The min turns npos into the full size, so text with nothing left becomes empty and numero
    // rejects it.
    texto.remove_prefix(std::min(texto.find_first_not_of(' '), texto.size()));
    std::uint64_t valor = 0;
    if (!numero(texto.substr(0, texto.find_first_of(" \n")), valor)) return std::nullopt;
    return valor;
}

std::optional<std::uint32_t> PastaDeProcessos::dono(std::int64_t pid) const {
    const auto texto = ler(pid, "status");
    if (!texto) return std::nullopt;
    std::string_view resto(*texto);
    // The leading newline ties the match to the start of a line; 5 is the length of the pattern.
    // Of the ids on that line, the first is the real one.
    const auto pos = resto.find("\nUid:");
    if (pos == std::string_view::npos) return std::nullopt;
    resto.remove_prefix(pos + 5);
    resto.remove_prefix(std::min(resto.find_first_not_of(" \t"), resto.size()));
    std::uint32_t uid = 0;
    if (!numero(resto.substr(0, resto.find_first_of(" \t\n")), uid)) return std::nullopt;
    return uid;
}

std::optional<std::string> PastaDeProcessos::cgroup(std::int64_t pid) const { return ler(pid, "cgroup"); }

std::optional<std::string> PastaDeProcessos::executavel(std::int64_t pid) const {
    char caminho[32];
    std::snprintf(caminho, sizeof caminho, "%lld/exe", static_cast<long long>(pid));
    char alvo[4096];
    const ssize_t n = ::readlinkat(fd_, caminho, alvo, sizeof alvo);
    // readlinkat neither terminates the text nor reports truncation, so a completely filled buffer
    // is treated as cut off.
    if (n <= 0 || static_cast<std::size_t>(n) == sizeof alvo) return std::nullopt;
    std::string_view texto(alvo, static_cast<std::size_t>(n));
    if (texto.ends_with(" (deleted)")) texto.remove_suffix(10);
    const auto base = nomeBase(texto);
    if (base.empty()) return std::nullopt;
    return std::string(base);
}

std::optional<std::string> PastaDeProcessos::argv0(std::int64_t pid) const {
    const auto texto = ler(pid, "cmdline");
    if (!texto) return std::nullopt;
    const std::string_view primeiro(texto->c_str());  // up to the first NUL
    const auto base = nomeBase(primeiro);
    // Empty when cmdline is empty, as it is for kernel threads, or when argv[0] ends in a slash.
    if (base.empty()) return std::nullopt;
    return std::string(base);
}

}  // namespace plataforma
