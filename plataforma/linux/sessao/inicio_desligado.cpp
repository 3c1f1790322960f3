// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/inicio_desligado.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

// Prepares the file actions and attributes for posix_spawn, starts the program and frees both
// again; the first failure is kept in `erro`, so later steps are skipped while the clean-up still
// runs.
extern char** environ;

namespace plataforma {

std::optional<std::string> iniciarDesligado(const std::filesystem::path& programa) {
    posix_spawn_file_actions_t acoes;
    posix_spawnattr_t atributos;
    if (posix_spawn_file_actions_init(&acoes) != 0) return "posix_spawn_file_actions_init failed";
    if (posix_spawnattr_init(&atributos) != 0) {
        posix_spawn_file_actions_destroy(&acoes);
        return "posix_spawnattr_init failed";
    }
    int erro = 0;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        const int modo = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
        // These opens happen in the child, in place of descriptors 0, 1 and 2; the caller's own
        // stay as they are.
        if (erro == 0) erro = posix_spawn_file_actions_addopen(&acoes, fd, "/dev/null", modo, 0);
    }
    // Signals as a fresh process has them: nothing blocked, nothing ignored that the caller
    // (a shell running it in the background, say) chose to ignore.
    sigset_t vazio, todos;
    sigemptyset(&vazio);
    sigfillset(&todos);
    if (erro == 0) erro = posix_spawnattr_setsigmask(&atributos, &vazio);
    if (erro == 0) erro = posix_spawnattr_setsigdefault(&atributos, &todos);
    if (erro == 0) {
        // The mask and the default set above take effect only with their flags given here; SETSID
        // makes the new session.
        erro = posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    pid_t pid = 0;
    const std::string caminho = programa.string();
    char* argumentos[] = {const_cast<char*>(caminho.c_str()), nullptr};
    // posix_spawn returns the error number itself, which is why strerror gets `erro` and not
    // errno. The child inherits the caller's environment.
    if (erro == 0) erro = posix_spawn(&pid, caminho.c_str(), &acoes, &atributos, argumentos, environ);
    posix_spawnattr_destroy(&atributos);
    posix_spawn_file_actions_destroy(&acoes);
    if (erro != 0) return "could not start " + caminho + ": " + std::strerror(erro);
    return std::nullopt;
}

}  // namespace plataforma
