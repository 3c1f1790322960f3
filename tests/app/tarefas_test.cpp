// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "plataforma/linux/pacote/tarefas_linux.hpp"

using namespace std::chrono_literals;

// An exit code other than zero is still a result. An empty optional is kept for runs without one,
// such as a missing program or a timeout.
TEST(TarefasLinux, RunsWithAnArgumentVectorNeverAShell) {
    plataforma::TarefasLinux t;
    // Quotes, spaces and shell syntax reach the program as they are.
    const auto r = t.executar("/bin/echo", {"a b", "'c'", "$(false)", ";", "d"}, 5000ms);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->codigo, 0);
    EXPECT_EQ(r->saida, "a b 'c' $(false) ; d\n");

    const auto falhou = t.executar("/bin/sh", {"-c", "exit 3"}, 5000ms);
    ASSERT_TRUE(falhou.has_value());
    EXPECT_EQ(falhou->codigo, 3);

    EXPECT_FALSE(t.executar("/nonexistent/program", {}, 2000ms).has_value());
    // The sleep lasts far longer than the 100 ms limit, so the run ends without a result.
    EXPECT_FALSE(t.executar("/bin/sleep", {"5"}, 100ms).has_value());
}

TEST(TarefasLinux, StartingDetachedTellsWhyItCouldNot) {
    plataforma::TarefasLinux t;
    EXPECT_EQ(t.iniciarOuErro("/bin/true", {}), std::nullopt);
    EXPECT_TRUE(t.iniciar("/bin/true", {}));
    // The same failure seen both ways: as a text that gives the reason, and as a plain false from
    // iniciar.
    const auto erro = t.iniciarOuErro("/nonexistent/program", {});
    ASSERT_TRUE(erro.has_value());
    EXPECT_FALSE(erro->empty());
    EXPECT_FALSE(t.iniciar("/nonexistent/program", {}));
}
