// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "core/aviso.hpp"
#include "core/conjunto_de_gatilhos.hpp"
#include "core/decisao.hpp"
#include "core/estado.hpp"
#include "core/gatilho.hpp"
#include "core/modo.hpp"

using namespace lumora;

// Pins down the small value types the other code builds on: exact raw strings, a fixed order, set
// operations, asleep defaults, and the text form of an Aviso. The tests build their values
// directly and share no state, so they can run in any order. Where a table drives a test, the
// row's text or name is streamed into the failure message, which is how a broken row is told from
// its neighbours.
TEST(Gatilho, RawValuesMatchExactly) {
    struct Caso {
        const char* texto;
        std::optional<Gatilho> esperado;
    };
    const Caso casos[] = {
        {"tomada", Gatilho::tomada}, {"monitor", Gatilho::monitor}, {"app", Gatilho::app},
        {"Tomada", std::nullopt},    {" tomada", std::nullopt},     {"tomada ", std::nullopt},
        {"", std::nullopt},          {"APP", std::nullopt},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(Gatilho::deRawValue(c.texto), c.esperado) << '"' << c.texto << '"';
    }
    // Covers comando, which the table leaves out, and whatever allCases() gains later: a value
    // must survive the trip to text and back.
    for (Gatilho g : Gatilho::allCases()) EXPECT_EQ(Gatilho::deRawValue(g.rawValue()), g);
}

TEST(Gatilho, AllCasesIsTheGatilhoOrder) {
    const auto todos = Gatilho::allCases();
    // ASSERT rather than EXPECT, because the lines below would index past the end of a shorter
    // list.
    ASSERT_EQ(todos.size(), 4u);
    EXPECT_EQ(todos[0], Gatilho::tomada);
    EXPECT_EQ(todos[1], Gatilho::monitor);
    EXPECT_EQ(todos[2], Gatilho::app);
    EXPECT_EQ(todos[3], Gatilho::comando);
}

TEST(Modo, RawValuesMatchExactly) {
    EXPECT_EQ(Modo::deRawValue("telaAcesa"), Modo::telaAcesa);
    EXPECT_EQ(Modo::deRawValue("macLigado"), Modo::macLigado);
    EXPECT_EQ(Modo::deRawValue("telaacesa"), std::nullopt);
    EXPECT_EQ(Modo::deRawValue(""), std::nullopt);
    EXPECT_EQ(Modo(Modo::macLigado).rawValue(), "macLigado");
    // Unequal hashes are more than the standard asks of std::hash; a constant hash would still be
    // correct, but it would put both modes in one bucket.
    EXPECT_NE(std::hash<Modo>{}(Modo::telaAcesa), std::hash<Modo>{}(Modo::macLigado));
}

TEST(ConjuntoDeGatilhos, SetOperationsAndOrder) {
    ConjuntoDeGatilhos s{Gatilho::app, Gatilho::tomada};
    EXPECT_TRUE(s.contem(Gatilho::app));
    EXPECT_FALSE(s.contem(Gatilho::monitor));
    // Built as app, tomada and read back as tomada, app: the order is that of allCases(), not of
    // insertion.
    EXPECT_EQ(s.emOrdem(), (std::vector<Gatilho>{Gatilho::tomada, Gatilho::app}));
    EXPECT_EQ(s, (ConjuntoDeGatilhos{Gatilho::tomada, Gatilho::app}));
    EXPECT_EQ(s.intersecao({Gatilho::app, Gatilho::monitor}), ConjuntoDeGatilhos{Gatilho::app});
    EXPECT_EQ(s.uniao({Gatilho::monitor}).emOrdem().size(), 3u);
    EXPECT_TRUE(ConjuntoDeGatilhos{Gatilho::app}.contidoEm(s));
    EXPECT_FALSE(s.contidoEm({Gatilho::app}));
    s.remover(Gatilho::tomada);
    // The second removal finds nothing to remove and must leave the set as it is.
    s.remover(Gatilho::tomada);
    EXPECT_EQ(s, ConjuntoDeGatilhos{Gatilho::app});
    EXPECT_TRUE(ConjuntoDeGatilhos{}.vazio());
}

// A fresh state, session and verdict are the asleep ones: nothing started, nothing holding.
TEST(Estado, StartsAsleepWithNothingHolding) {
    const Estado e;
    EXPECT_TRUE(e.sessao.eNenhuma());
    EXPECT_TRUE(e.valendo.vazio());
    EXPECT_TRUE(e.dispensados.vazio());
    EXPECT_FALSE(e.bateriaBaixa);

    const Decisao d;
    EXPECT_FALSE(d.acordado);
    EXPECT_FALSE(d.motivo.has_value());
    EXPECT_FALSE(d.fim.has_value());
}

TEST(Sessao, EachCaseAnswersOnlyForItself) {
    struct Caso {
        const char* nome;
        Sessao sessao;
        bool nenhuma, semPrazo;
        // The expected end and duration, in that order; nullopt means comoAte() must return null.
        std::optional<std::pair<double, double>> ate;
    };
    const Caso casos[] = {
        {"default", Sessao{}, true, false, std::nullopt},
        {"nenhuma", Sessao::nenhuma(), true, false, std::nullopt},
        {"semPrazo", Sessao::semPrazo(), false, true, std::nullopt},
        {"ate", Sessao::ate(100, 900), false, false, std::pair(100.0, 900.0)},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.sessao.eNenhuma(), c.nenhuma) << c.nome;
        EXPECT_EQ(c.sessao.eSemPrazo(), c.semPrazo) << c.nome;
        const auto* ate = c.sessao.comoAte();
        // Leaves the test when pointer and expectation disagree, so *c.ate below is read only when
        // it holds a value.
        ASSERT_EQ(ate != nullptr, c.ate.has_value()) << c.nome;
        if (ate) {
            EXPECT_EQ(std::pair(ate->fim, ate->duracao), *c.ate) << c.nome;
        }
    }
}

TEST(Aviso, TextualFormIsCaseAndPayload) {
    EXPECT_EQ(Aviso::ligou(Gatilho::tomada).texto(), "ligou(tomada)");
    EXPECT_EQ(Aviso::desligou(Gatilho::app).texto(), "desligou(app)");
    // A duration keeps its decimal part even when whole, 900 giving 900.0, while the battery level
    // further down prints as a plain integer.
    EXPECT_EQ(Aviso::tempoAcabou(900).texto(), "tempoAcabou(900.0)");
    EXPECT_EQ(Aviso::tempoAcabou(90.5).texto(), "tempoAcabou(90.5)");
    EXPECT_EQ(Aviso::bateriaBaixa(9).texto(), "bateriaBaixa(9)");
    EXPECT_EQ(Aviso::ligou(Gatilho::comando).texto(), "ligou(comando)");
}
