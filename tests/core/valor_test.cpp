// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/defaults.hpp"

using namespace lumora;

// Checks how a loosely typed Valor is read as a boolean, as text and through the typed readers of
// an in-memory defaults store. The common rule is that a value of the wrong type is never
// converted to text or to a list: the reader gives its fallback or nullopt. Booleans are the
// exception, since numbers and some texts convert.
TEST(Valor, BooleanReadingOfEveryType) {
    struct Caso {
        Valor valor;
        bool esperado;
    };
    const Caso casos[] = {
        {true, true},          {false, false},         {1, true},           {0, false},
        {-3, true},            {0.0, false},           {0.5, true},         {"YES", true},
        {"yes", true},         {"True", true},         {"1", true},         {"0", false},
        {"no", false},         {"", false},            {" yes", false},     {Valor::Lista{true}, false},
        {Valor::Bytes{1}, false}, {Data{5}, false},    {Valor::Dicionario{}, false},
    };
    for (const auto& c : casos) EXPECT_EQ(c.valor.comoBooleano(), c.esperado);
}

TEST(Valor, TextOfAKeyOrTheFallback) {
    // One key for each way a lookup can go: a text, an empty text, two wrong types and, with
    // "falta", no key.
    const Valor::Dicionario d{{"nome", "Nembra"}, {"vazio", ""}, {"numero", 7}, {"lista", Valor::Lista{"Nembra"}}};
    EXPECT_EQ(textoEm(d, "nome", "?"), "Nembra");
    EXPECT_EQ(textoEm(d, "vazio", "?"), "") << "an empty text is a text";
    EXPECT_EQ(textoEm(d, "numero", "?"), "?");
    EXPECT_EQ(textoEm(d, "lista", "?"), "?");
    EXPECT_EQ(textoEm(d, "falta", "?"), "?");
    EXPECT_EQ(textoEm(d, "falta"), "");
}

TEST(Defaults, TypedReadersAnswerNoneForOtherTypes) {
    DefaultsNaMemoria d({{"t", "texto"},
                         {"l", Valor::Lista{"a", "b"}},
                         {"misturada", Valor::Lista{"a", 1}},
                         {"b", Valor::Bytes{1, 2}},
                         {"n", 7}});
    EXPECT_EQ(d.texto("t"), "texto");
    EXPECT_EQ(d.texto("n"), std::nullopt);
    EXPECT_EQ(d.listaDeTextos("l"), (std::vector<std::string>{"a", "b"}));
    // One number among the texts refuses the whole list; it is not shortened to "a".
    EXPECT_EQ(d.listaDeTextos("misturada"), std::nullopt);
    EXPECT_EQ(d.listaDeTextos("t"), std::nullopt);
    EXPECT_EQ(d.dados("b"), (Valor::Bytes{1, 2}));
    EXPECT_EQ(d.dados("t"), std::nullopt);
    EXPECT_TRUE(d.booleano("n"));
    EXPECT_FALSE(d.booleano("falta"));
    EXPECT_TRUE(d.existe("n"));
    // Writing nullopt erases the key.
    d.gravar("n", std::nullopt);
    EXPECT_FALSE(d.existe("n"));
    d.gravarBooleano("x", false);
    // A stored false is a value of its own, which booleano() alone could not tell from a missing
    // key.
    EXPECT_EQ(d.objeto("x"), Valor(false));
}
