// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "plataforma/linux/sessao/comando_em_primeiro_plano_linux.hpp"
#include "tests/support/arvore_temporaria.hpp"

using plataforma::ComandoEmPrimeiroPlanoLinux;
using plataforma::FimDoComando;

// Runs short commands through rodar() and checks the FimDoComando it returns: the code, and an
// error text that is filled only when the command could not be started. A command killed by a
// signal gives 128 plus its number (SIGTERM, 15, gives 143), an unknown program 127 and one that
// may not be executed 126. The second test signals the test process itself while a command runs,
// then checks that a signal setting made before a call is still there after it.
TEST(ComandoEmPrimeiroPlanoLinux, EndsWithTheCommandsStatusInTheShellsNumbers) {
    ArvoreTemporaria pasta;
    pasta.escrever("sem-permissao", "#!/bin/sh\nexit 0\n");
    const std::string semPermissao = (pasta.raiz() / "sem-permissao").string();
    struct Caso {
        std::vector<std::string> argumentos;
        int codigo;
        bool erro;
    };
    const Caso casos[] = {
        {{"true"}, 0, false},
        {{"sh", "-c", "exit 3"}, 3, false},
        {{"sh", "-c", "kill -TERM $$"}, 128 + SIGTERM, false},
        {{"sh", "-c", "kill -KILL $$"}, 128 + SIGKILL, false},
        {{"nembra-nao-existe-em-lugar-nenhum"}, 127, true},
        {{semPermissao}, 126, true},
    };
    ComandoEmPrimeiroPlanoLinux rodar;
    for (const auto& c : casos) {
        const FimDoComando fim = rodar.rodar(c.argumentos);
        EXPECT_EQ(fim.codigo, c.codigo) << c.argumentos.front();
        EXPECT_EQ(fim.erro.empty(), !c.erro) << c.argumentos.front() << ": " << fim.erro;
    }
}

// A signal another process sends to the runner reaches the command, which decides what it means.
TEST(ComandoEmPrimeiroPlanoLinux, SignalsSentToTheRunnerReachTheCommand) {
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) {
        ArvoreTemporaria pasta;
        const std::filesystem::path pronto = pasta.raiz() / "pronto";
        // rodar() returns only when the command has ended, so the signal has to come from a second
        // thread. Sent too early, it could meet its default action and end the test process.
        std::thread mandar([&] {
            // Once the command has set its trap.
            while (!std::filesystem::exists(pronto)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(::getpid(), sinal);
        });
        ComandoEmPrimeiroPlanoLinux rodar;
        const FimDoComando fim = rodar.rodar(
            {"sh", "-c", "trap 'exit 42' " + std::to_string(sinal) + "; touch '" + pronto.string() + "'; while :; do sleep 0.05; done"});
        mandar.join();
        // 42 comes from the trap alone; a shell killed by the signal would give 128 plus its
        // number.
        EXPECT_EQ(fim.codigo, 42) << sinal;
    }
    // Afterwards the runner's own handling is back as it was.
    std::signal(SIGHUP, SIG_IGN);
    ComandoEmPrimeiroPlanoLinux rodar;
    EXPECT_EQ(rodar.rodar({"true"}).codigo, 0);
    struct sigaction atual {};
    ::sigaction(SIGHUP, nullptr, &atual);
    // SIG_IGN is not the default, so a runner that reset the signal instead of restoring what it
    // found would show here.
    EXPECT_EQ(atual.sa_handler, SIG_IGN);
    std::signal(SIGHUP, SIG_DFL);
}
