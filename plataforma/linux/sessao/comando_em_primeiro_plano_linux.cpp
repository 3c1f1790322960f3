// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/comando_em_primeiro_plano_linux.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plataforma {

namespace {

constexpr int repassados[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// What a handler tells the waiting loop: which signal, and whether a process sent it (then it
// is this process's alone) or the terminal did (then the whole group, the child too, got it).
struct Recebido {
    int sinal;
    bool deUmProcesso;
};

// The pipe's write end while a command runs; handlers may run on any thread.
volatile sig_atomic_t escrita = -1;

void anotar(int sinal, siginfo_t* info, void*) {
    const int salvo = errno;
    const Recebido r{sinal, info != nullptr && info->si_code <= 0};
    if (escrita >= 0) (void)!::write(escrita, &r, sizeof r);
    errno = salvo;
}

int codigoDe(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

}  // namespace

FimDoComando ComandoEmPrimeiroPlanoLinux::rodar(const std::vector<std::string>& argumentos) {
    if (argumentos.empty()) return {127, "no command"};
    int tubo[2];
    if (::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) return {126, std::strerror(errno)};
    escrita = tubo[1];

    // Installed before the child exists, so neither its end nor a signal can come unseen.
    struct sigaction acao {};
    acao.sa_sigaction = anotar;
    acao.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&acao.sa_mask);
    struct sigaction antes[std::size(repassados) + 1];
    for (std::size_t i = 0; i < std::size(repassados); ++i) ::sigaction(repassados[i], &acao, &antes[i]);
    acao.sa_flags |= SA_NOCLDSTOP;
    ::sigaction(SIGCHLD, &acao, &antes[std::size(repassados)]);

    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t vazio, padrao;
    sigemptyset(&vazio);
    sigemptyset(&padrao);
    for (int s : repassados) sigaddset(&padrao, s);
    sigaddset(&padrao, SIGCHLD);
    sigaddset(&padrao, SIGPIPE);
    posix_spawnattr_setsigmask(&atributos, &vazio);
    posix_spawnattr_setsigdefault(&atributos, &padrao);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<char*> argv;
    for (const std::string& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t filho = -1;
    const int erro = ::posix_spawnp(&filho, argv[0], nullptr, &atributos, argv.data(), environ);
    posix_spawnattr_destroy(&atributos);

    FimDoComando fim;
    if (erro != 0) {
        fim = {erro == ENOENT ? 127 : 126, std::strerror(erro)};
    } else {
        for (;;) {
            int status = 0;
            const pid_t r = ::waitpid(filho, &status, WNOHANG);
            if (r == filho) {
                fim.codigo = codigoDe(status);
                break;
            }
            if (r < 0 && errno != EINTR) {
                fim.codigo = 1;
                break;
            }
            pollfd p{tubo[0], POLLIN, 0};
            if (::poll(&p, 1, -1) < 0 && errno != EINTR) continue;
            Recebido recebido{};
            while (::read(tubo[0], &recebido, sizeof recebido) == static_cast<ssize_t>(sizeof recebido)) {
                if (recebido.sinal != SIGCHLD && recebido.deUmProcesso) ::kill(filho, recebido.sinal);
            }
        }
    }

    for (std::size_t i = 0; i < std::size(repassados); ++i) ::sigaction(repassados[i], &antes[i], nullptr);
    ::sigaction(SIGCHLD, &antes[std::size(repassados)], nullptr);
    escrita = -1;
    ::close(tubo[0]);
    ::close(tubo[1]);
    return fim;
}

}  // namespace plataforma
