// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "sorvkit/posicao_na_barra.hpp"

using namespace lumora;
namespace P = sorvkit::PosicaoNaBarra;

// Checks that preparar writes a preferred position of 1.0 and sets a marker in the defaults, and
// that the marker alone makes later calls leave the position as it is, even if deleted or changed.
TEST(PosicaoNaBarra, FirstStartWritesThePositionOnce) {
    DefaultsNaMemoria d;
    P::preparar("Lumora.olho", "olhoPosicionado", d);
    EXPECT_EQ(d.objeto("NSStatusItem Preferred Position Lumora.olho"), Valor(1.0));
    EXPECT_EQ(d.objeto("olhoPosicionado"), Valor(true));

    // Later starts leave the key alone, whatever happened to it meanwhile.
    d.gravar(P::chave("Lumora.olho"), std::nullopt);
    P::preparar("Lumora.olho", "olhoPosicionado", d);
    EXPECT_FALSE(d.existe(P::chave("Lumora.olho")));
    d.gravar(P::chave("Lumora.olho"), Valor(7.0));
    P::preparar("Lumora.olho", "olhoPosicionado", d);
    EXPECT_EQ(d.objeto(P::chave("Lumora.olho")), Valor(7.0));
}

TEST(PosicaoNaBarra, MarkerReadWithTheBooleanRule) {
    // The text "no" reads as false, so the marker counts as unset and the position is written.
    DefaultsNaMemoria d(Valor::Dicionario{{"olhoPosicionado", "no"}});
    P::preparar("x", "olhoPosicionado", d);
    EXPECT_EQ(d.objeto(P::chave("x")), Valor(1.0));
    EXPECT_EQ(P::chave("x").size(), 33u);
    EXPECT_EQ(P::chave("x").substr(0, 32), "NSStatusItem Preferred Position ");
}
