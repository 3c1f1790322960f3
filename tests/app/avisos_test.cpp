// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <QUuid>
#include <set>
#include <thread>

#include "app/status/avisos.hpp"
#include "tests/support/textos_de_teste.hpp"
#include "tests/support/centro_de_avisos_na_memoria.hpp"

using namespace lumora;
using plataforma::EstadoDaAutorizacao;
using plataforma::RespostaAoAviso;

namespace {

// Runs what was posted to the main thread so far.
void drenar() { QCoreApplication::processEvents(); }

// The centre's answers, delivered from a thread of their own, as the system may do.
void entregarDeOutraThread(CentroDeAvisosNaMemoria& centro) {
    // The join makes the delivery finish before the test goes on, so an effect still missing
    // afterwards can only be waiting in the main thread's event loop for drenar().
    std::thread t([&] { centro.entregar(); });
    t.join();
}

// A presenter on an in-memory centre whose answers wait until entregar() is called. Dismissals and
// completions are written to the one vector `ordem`, so a test can check which came first, and
// `noPrincipal` notes the thread of each dismissal.
class AvisosComCentro : public ::testing::Test {
protected:
    // The presenter is left to criar(), because its construction already registers with the centre
    // and sends it a query.
    void SetUp() override { centro = std::make_shared<CentroDeAvisosNaMemoria>(); }

    void criar() {
        avisos = std::make_unique<Avisos>(
            [this](Gatilho g) {
                noPrincipal.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
                // The prefix keeps dismissals apart from the "concluiu" entry that a completion
                // writes to the same vector.
                ordem.push_back("dispensou:" + std::string(g.rawValue()));
            },
            centro, tabela);
    }

    std::vector<std::string> dispensados() const {
        std::vector<std::string> d;
        for (const auto& o : ordem) {
            // Searching backwards from position 0 can only match at the start. The prefix is 10
            // characters long, so "dispensou:app" gives "app".
            if (o.rfind("dispensou:", 0) == 0) d.push_back(o.substr(10));
        }
        return d;
    }

    // Texts that are not in this table come back as their Portuguese key, which is why the tests
    // expect a mix of both languages. Members are destroyed in reverse order, so the presenter
    // goes before the centre and the table it was built with.
    TextosDeTeste tabela{{{"Desligar", "Turn Off"}, {"Nembra: ligado", "Nembra: on"}}};
    std::shared_ptr<CentroDeAvisosNaMemoria> centro;
    std::unique_ptr<Avisos> avisos;
    std::vector<std::string> ordem;
    std::vector<bool> noPrincipal;
};

TEST_F(AvisosComCentro, CreationRegistersTheOneCategoryAndAsksForThePermissionState) {
    criar();
    // The action's identifier "desligar" is what an answer brings back and stays the same in any
    // language; only its label goes through the table.
    const std::vector<plataforma::CategoriaDeAviso> esperadas{{"ligou", {{"desligar", "Turn Off"}}}};
    EXPECT_EQ(centro->categorias(), esperadas);
    EXPECT_TRUE(centro->delegado().responder);
    EXPECT_EQ(centro->consultas(), 1);
    // The state query is counted but not yet answered, so this is the flag's starting value.
    EXPECT_FALSE(avisos->negado());
    EXPECT_EQ(centro->apresentar({}), std::optional<unsigned>(18u));
}

TEST_F(AvisosComCentro, OnlyADeniedStatusCountsAsDenied) {
    const std::pair<EstadoDaAutorizacao, bool> casos[] = {
        {EstadoDaAutorizacao::negado, true},        {EstadoDaAutorizacao::naoDeterminado, false},
        {EstadoDaAutorizacao::autorizado, false},   {EstadoDaAutorizacao::provisorio, false},
        {EstadoDaAutorizacao::efemero, false},
    };
    criar();
    // Answers the query made by the creation, so that the loop below sees only the effects of its
    // own queries.
    centro->entregar();
    drenar();
    for (const auto& [estado, negado] : casos) {
        // Start from the opposite, so each case shows a change.
        centro->estado = negado ? EstadoDaAutorizacao::autorizado : EstadoDaAutorizacao::negado;
        avisos->atualizarPermissao();
        entregarDeOutraThread(*centro);
        drenar();
        // Fatal, because a case proves nothing unless the flag really starts at the opposite
        // value. For `negado` it goes from false to true, for the other states from true to false.
        ASSERT_EQ(avisos->negado(), !negado);

        centro->estado = estado;
        avisos->atualizarPermissao();
        entregarDeOutraThread(*centro);
        // The flag changes on the main thread only, once its loop runs.
        EXPECT_EQ(avisos->negado(), !negado) << int(estado);
        drenar();
        EXPECT_EQ(avisos->negado(), negado) << int(estado);
    }
}

TEST_F(AvisosComCentro, AnEmptyListAsksNothing) {
    criar();
    // Gets the creation's query out of the way: an answer delivered after this point could only
    // come from mostrar().
    centro->entregar();
    avisos->mostrar({}, Modo::telaAcesa, "Notas");
    EXPECT_EQ(centro->entregar(), 0u);
    EXPECT_TRUE(centro->opcoesPedidas().empty());
    EXPECT_TRUE(centro->adicionados().empty());
}

TEST_F(AvisosComCentro, OneRequestPerNoticeInOrderOnceGranted) {
    criar();
    centro->entregar();
    // Two notices of a trigger turning on, first and last, surround two of turning off, so that
    // the order and the difference in category both show in the requests.
    const std::vector<Aviso> lista{Aviso::ligou(Gatilho::app), Aviso::desligou(Gatilho::monitor),
                                   Aviso::tempoAcabou(900), Aviso::ligou(Gatilho::tomada)};
    avisos->mostrar(lista, Modo::macLigado, "Notas");
    // A single authorisation covers the whole list of four.
    EXPECT_EQ(centro->opcoesPedidas(), std::vector<unsigned>{6u});  // alert and sound
    EXPECT_TRUE(centro->adicionados().empty());                     // not before the answer

    entregarDeOutraThread(*centro);
    const auto pedidos = centro->adicionados();
    ASSERT_EQ(pedidos.size(), 4u);
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        // The texts must be those the notice itself gives for the same mode, app name and table.
        // The literals further down pin two of them, so an error shared by both sides would still
        // show.
        EXPECT_EQ(pedidos[i].conteudo.titulo, lista[i].titulo(tabela));
        EXPECT_EQ(pedidos[i].conteudo.corpo, lista[i].corpo(Modo::macLigado, "Notas", tabela));
        EXPECT_TRUE(pedidos[i].conteudo.somPadrao);
    }
    EXPECT_EQ(pedidos[0].conteudo.titulo, "Nembra: on");
    EXPECT_EQ(pedidos[0].conteudo.corpo, "O app Notas foi aberto, o Mac vai ficar ligado.");
    EXPECT_EQ(pedidos[0].conteudo.categoria, std::optional<std::string>("ligou"));
    // The trigger travels in the user info as its raw value, which lets an answer to the
    // notification say later which trigger to dismiss.
    EXPECT_EQ(pedidos[0].conteudo.infoDoUsuario, (plataforma::InfoDoUsuario{{"gatilho", "app"}}));
    // The notices at 1 and 2 report something turning off, so there is nothing left to turn off:
    // no category, hence no button, and no trigger to carry.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(pedidos[i].conteudo.categoria, std::nullopt);
        EXPECT_TRUE(pedidos[i].conteudo.infoDoUsuario.empty());
    }
    EXPECT_EQ(pedidos[3].conteudo.infoDoUsuario, (plataforma::InfoDoUsuario{{"gatilho", "tomada"}}));
    drenar();
    EXPECT_FALSE(avisos->negado());
}

TEST_F(AvisosComCentro, IdenticalNoticesGetFreshIdentifiers) {
    criar();
    // The same notice appears twice in one call and once more in another, so an identifier made
    // from the content, or from the position in the list, would repeat.
    avisos->mostrar({Aviso::desligou(Gatilho::tomada), Aviso::desligou(Gatilho::tomada)}, Modo::telaAcesa, {});
    avisos->mostrar({Aviso::desligou(Gatilho::tomada)}, Modo::telaAcesa, {});
    centro->entregar();
    std::set<std::string> ids;
    for (const auto& p : centro->adicionados()) {
        // Text that is not a UUID parses to the null one.
        const QUuid uuid(QString::fromStdString(p.identificador));
        EXPECT_FALSE(uuid.isNull()) << p.identificador;
        EXPECT_EQ(uuid.version(), QUuid::Random);
        // The parser also takes the form in braces, so the length has to tell them apart: 32
        // digits and 4 hyphens make 36, braces would make 38.
        EXPECT_EQ(p.identificador.size(), 36u);  // the standard text form, no braces
        ids.insert(p.identificador);
    }
    // The set drops duplicates, so three entries mean three different identifiers.
    EXPECT_EQ(ids.size(), 3u);
}

TEST_F(AvisosComCentro, DeniedDropsTheRequestsAndAGrantLaterShowsTheNextOnes) {
    criar();
    centro->entregar();
    centro->concede = false;
    avisos->mostrar({Aviso::ligou(Gatilho::tomada)}, Modo::telaAcesa, {});
    centro->entregar();
    drenar();
    // The refusal of the authorisation is enough to raise the flag; the test makes no call to
    // atualizarPermissao().
    EXPECT_TRUE(avisos->negado());
    EXPECT_TRUE(centro->adicionados().empty());

    centro->concede = true;
    avisos->mostrar({Aviso::ligou(Gatilho::monitor)}, Modo::telaAcesa, {});
    centro->entregar();
    drenar();
    EXPECT_FALSE(avisos->negado());
    // Exactly one: the notice refused earlier was dropped rather than kept, so the grant does not
    // bring it back.
    ASSERT_EQ(centro->adicionados().size(), 1u);
    EXPECT_EQ(centro->adicionados()[0].conteudo.infoDoUsuario.at("gatilho"), "monitor");
}

TEST_F(AvisosComCentro, OnlyDesligarWithAValidTriggerDismissesAfterCompleting) {
    // One answer from the centre, as action and user info, with the raw values of the triggers it
    // should dismiss.
    struct Caso {
        std::string acao;
        plataforma::InfoDoUsuario info;
        std::vector<std::string> dispensa;
    };
    // Action, key and trigger must match exactly: another case, a trailing space or another key
    // name is enough to dismiss nothing. The first three rows are the ones that dismiss.
    const Caso casos[] = {
        {"desligar", {{"gatilho", "app"}}, {"app"}},
        {"desligar", {{"gatilho", "tomada"}}, {"tomada"}},
        {"desligar", {{"gatilho", "monitor"}, {"outra", "x"}}, {"monitor"}},
        {"default", {{"gatilho", "app"}}, {}},  // a click on the notification itself
        {"Desligar", {{"gatilho", "app"}}, {}},
        {"desligar ", {{"gatilho", "app"}}, {}},
        {"", {{"gatilho", "app"}}, {}},
        {"desligar", {}, {}},
        {"desligar", {{"gatilho", "App"}}, {}},
        {"desligar", {{"gatilho", ""}}, {}},
        {"desligar", {{"gatilho", "tomada "}}, {}},
        {"desligar", {{"trigger", "app"}}, {}},
    };
    criar();
    for (const auto& caso : casos) {
        // Only `ordem` starts afresh in each case; `noPrincipal` keeps growing for the check after
        // the loop.
        ordem.clear();
        bool concluiu = false;
        // The answer arrives off the main thread, and the join comes before drenar(), so the two
        // threads do not write to `ordem` at the same time.
        std::thread t([&] {
            concluiu = centro->responder(RespostaAoAviso{"id", caso.info, caso.acao}, [&] { ordem.push_back("concluiu"); });
        });
        t.join();
        // The centre must be told that the answer was handled even when the action is ignored.
        EXPECT_TRUE(concluiu) << caso.acao;
        drenar();
        EXPECT_EQ(dispensados(), caso.dispensa) << caso.acao;
        // The completion comes first, the dismissal later on the main thread.
        ASSERT_FALSE(ordem.empty());
        EXPECT_EQ(ordem.front(), "concluiu");
    }
    // One entry for each of the three rows that dismiss, each made on the main thread although the
    // answers came from others.
    EXPECT_EQ(noPrincipal, std::vector<bool>(3, true));
}

TEST_F(AvisosComCentro, NothingReachesAPresenterThatIsGone) {
    criar();
    avisos->mostrar({Aviso::ligou(Gatilho::app)}, Modo::telaAcesa, {});
    // By now three things are pending: the state query of the creation, the authorisation for the
    // notice and the dismissal this answer asks for. The presenter goes away before any of them
    // can run.
    EXPECT_TRUE(centro->responder(RespostaAoAviso{"id", {{"gatilho", "app"}}, "desligar"}));
    avisos.reset();
    // The centre outlives the presenter, so the presenter has to take both of its callbacks back
    // when it is destroyed.
    EXPECT_FALSE(centro->delegado().responder);
    EXPECT_FALSE(centro->delegado().apresentar);
    centro->entregar();  // the permission and authorisation answers of a presenter that is gone
    drenar();
    // The dismissal that was already posted is dropped too, not only the answers that come later.
    EXPECT_TRUE(ordem.empty());
}

TEST(AvisosSemCentroVivo, AnAnswerStillPendingDoesNotKeepTheCentreAlive) {
    // Hands the authorisation callback to a variable of the test. Kept inside the centre, it would
    // be destroyed with it and could not be called late.
    struct CentroQueGuarda : CentroDeAvisosNaMemoria {
        std::function<void(bool)>* guardada = nullptr;
        void pedirAutorizacao(unsigned, std::function<void(bool)> resposta) override { *guardada = std::move(resposta); }
    };
    TextosDeTeste tabela;
    std::function<void(bool)> resposta;
    auto centro = std::make_shared<CentroQueGuarda>();
    // Must be set before mostrar(), since pedirAutorizacao() writes through this pointer.
    centro->guardada = &resposta;
    std::weak_ptr<CentroQueGuarda> fraco = centro;
    {
        Avisos avisos([](Gatilho) {}, centro, tabela);
        avisos.mostrar({Aviso::ligou(Gatilho::app)}, Modo::telaAcesa, {});
    }
    centro.reset();
    // Expires only if neither the destroyed presenter nor the callback still held in `resposta`
    // owns a share of the centre.
    EXPECT_TRUE(fraco.expired());
    ASSERT_TRUE(resposta);
    resposta(true);  // a late answer finds neither centre nor presenter, and does nothing
    drenar();
}

}  // namespace
