// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/diario.hpp"
#include "tests/support/diario_capturado.hpp"

using plataforma::formatarLinha;
using plataforma::NivelDoDiario;

TEST(Diario, FormatFillsPublicTextsAndNumbers) {
    EXPECT_EQ(formatarLinha("trava: %{public}s", {"macLigado"}), "trava: macLigado");
    EXPECT_EQ(formatarLinha("trava recusada pelo macOS: %d", {"-536870212"}),
              "trava recusada pelo macOS: -536870212");
    // Arguments are used in order, with or without the privacy mark: "x" fills %s and "7" fills
    // %{public}d. The doubled percent sign becomes a single one and uses up no argument, so the d
    // after it is plain text.
    EXPECT_EQ(formatarLinha("a %s b %{public}d c %% d", {"x", "7"}), "a x b 7 c % d");
    EXPECT_EQ(formatarLinha("trava: solta", {}), "trava: solta");
    EXPECT_EQ(formatarLinha("falta %{public}s", {}), "falta ");  // a missing argument stays empty
}

TEST(Diario, AppLoggerHasItsFixedSubsystemAndLevels) {
    // In place before the first line is logged, so that both lines are caught.
    DiarioCapturado capturado;
    lumora::diario().padrao("aviso: %{public}s", std::string("ligou(tomada)"));
    lumora::diario().erro("trava recusada pelo macOS: %d", -5);
    const auto linhas = capturado.linhas();
    // Fatal, because the lines are read by index below.
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0], (plataforma::RegistroDoDiario{"com.sorvane.nembra", "nembra", NivelDoDiario::padrao,
                                                       "aviso: ligou(tomada)"}));
    EXPECT_EQ(linhas[1].nivel, NivelDoDiario::erro);
    // The logger takes the number itself and turns it into text.
    EXPECT_EQ(linhas[1].mensagem, "trava recusada pelo macOS: -5");
}
