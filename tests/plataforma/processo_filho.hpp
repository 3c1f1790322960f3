// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

// Spawns a program with a merged environment, drains its stdout through a pipe until end of file,
// and only then reaps it for the exit status.
extern char** environ;

// Runs a program to its end and gives its exit status (-1 when it did not exit normally) and
// what it wrote on stdout. `ambiente` entries ("NOME=valor") replace or add to ours.
struct SaidaDoFilho {
    int codigo = -1;
    std::string texto;
};

// The first argument is the program's path, used without a PATH search, so the list must not be
// empty.
inline SaidaDoFilho rodarFilho(std::vector<std::string> argumentos, const std::vector<std::string>& ambiente = {}) {
    std::vector<std::string> variaveis = ambiente;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string atual(*e);
        const std::string nome = atual.substr(0, atual.find('='));
        bool trocada = false;
        // Names are compared up to the '=': passing "LANG=C" drops an inherited "LANG=pt_BR".
        for (const auto& nova : ambiente) trocada = trocada || nova.substr(0, nova.find('=')) == nome;
        if (!trocada) variaveis.push_back(atual);
    }
    std::vector<char*> argv;
    for (auto& a : argumentos) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& v : variaveis) envp.push_back(v.data());
    envp.push_back(nullptr);

    int cano[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy dup2 makes as its stdout stays
    // open.
    if (pipe2(cano, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_adddup2(&acoes, cano[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int erro = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    // While the parent held this write end, read would never report end of file.
    close(cano[1]);
    SaidaDoFilho saida;
    if (erro == 0) {
        char bloco[4096];
        for (ssize_t n; (n = read(cano[0], bloco, sizeof bloco)) != 0;) {
            if (n < 0) {
                if (errno == EINTR) continue;
                break;
            }
            saida.texto.append(bloco, static_cast<std::size_t>(n));
        }
        int estado = 0;
        // Waiting before draining could deadlock on a full pipe. A child killed by a signal leaves
        // -1.
        if (waitpid(pid, &estado, 0) == pid && WIFEXITED(estado)) saida.codigo = WEXITSTATUS(estado);
    }
    close(cano[0]);
    return saida;
}
