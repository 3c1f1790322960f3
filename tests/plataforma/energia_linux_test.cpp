#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <string>
#include <vector>

#include "app/status/trava.hpp"
#include "plataforma/linux/energia_linux.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/diario_capturado.hpp"

using plataforma::Energia;
using plataforma::EnergiaLinux;
using namespace std::chrono_literals;

namespace {

constexpr const char* tela = "PreventUserIdleDisplaySleep";
constexpr const char* mac = "PreventUserIdleSystemSleep";

// A session bus and a stand-in system bus of the test's own, the peers on them, and the adapter.
class EnergiaNoBarramento : public testing::Test {
protected:
    ~EnergiaNoBarramento() override {
        energia.reset();
        pares.reset();
        for (const QString& nome : conexoes_) QDBusConnection::disconnectFromBus(nome);
    }

    QDBusConnection conectar(const BarramentoPrivado& barramento) {
        static int contador = 0;
        conexoes_.push_back(QStringLiteral("energia%1").arg(++contador));
        QDBusConnection c = barramento.conectar(conexoes_.back());
        if (!c.isConnected()) throw std::runtime_error("no connection to the test bus");
        return c;
    }

    EnergiaLinux& adaptador(std::chrono::milliseconds espera = 1s) {
        if (!energia) energia = std::make_unique<EnergiaLinux>(conectar(sessao), conectar(sistema), espera);
        return *energia;
    }

    std::vector<std::string> linhas() const { return pares->registro.linhas(); }

    BarramentoPrivado sessao;
    BarramentoPrivado sistema;
    std::unique_ptr<Pares> pares = std::make_unique<Pares>();
    std::unique_ptr<EnergiaLinux> energia;

private:
    std::vector<QString> conexoes_;
};

using Portal = EnergiaNoBarramento;

TEST_F(Portal, EachTypeGetsItsFlagsTheReasonAndAFreshToken) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    std::uint32_t idTela = 0, idMac = 0;
    ASSERT_EQ(adaptador().criarAsseracao(tela, 255, "Nembra", idTela), Energia::criada);
    ASSERT_EQ(adaptador().criarAsseracao(mac, 255, "Nembra", idMac), Energia::criada);
    EXPECT_NE(idTela, 0u);
    EXPECT_NE(idTela, idMac);

    const auto pedidos = portal->pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_NE(pedidos[0].ficha, pedidos[1].ficha);
    EXPECT_EQ(portal->abertos(), (std::vector<QString>{pedidos[0].caminho, pedidos[1].caminho}));

    adaptador().liberarAsseracao(idTela);
    EXPECT_EQ(portal->abertos(), (std::vector<QString>{pedidos[1].caminho}));
    adaptador().liberarAsseracao(idTela);  // already released: no call
    adaptador().liberarAsseracao(idMac);
    EXPECT_TRUE(portal->abertos().empty());

    EXPECT_EQ(linhas(), (std::vector<std::string>{
                            "portal.Inhibit 12 reason=Nembra window=''",
                            "portal.Inhibit 4 reason=Nembra window=''",
                            "portal.Close " + pedidos[0].caminho.toStdString(),
                            "portal.Close " + pedidos[1].caminho.toStdString(),
                        }));
}

TEST_F(Portal, AnErrorAnswerIsARefusalWithoutTryingTheFallback) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    pares->protetorDeTela(conectar(sessao));
    pares->logind(conectar(sistema));
    portal->resposta = Resposta::erro;

    std::uint32_t id = 77;
    EXPECT_EQ(adaptador().criarAsseracao(tela, 255, "Nembra", id), Energia::erroDoBarramento);
    EXPECT_EQ(id, 77u);
    adaptador().liberarAsseracao(77);
    EXPECT_EQ(linhas(), std::vector<std::string>{"portal.Inhibit 12 reason=Nembra window=''"});
}

TEST_F(Portal, NobodyOnTheBusesIsARefusal) {
    std::uint32_t id = 77;
    EXPECT_EQ(adaptador().criarAsseracao(tela, 255, "Nembra", id), Energia::semServico);
    EXPECT_EQ(adaptador().criarAsseracao(mac, 255, "Nembra", id), Energia::semServico);
    EXPECT_EQ(id, 77u);
}

TEST_F(Portal, BadLevelOrTypeNeverReachesTheBus) {
    pares->portal(conectar(sessao));
    struct Pedido {
        const char* tipo;
        std::uint32_t nivel;
        std::int32_t codigo;
    };
    for (const Pedido& p : {Pedido{tela, 254, Energia::nivelInvalido}, Pedido{mac, 0, Energia::nivelInvalido},
                            Pedido{"PreventSystemSleep", 255, Energia::tipoDesconhecido},
                            Pedido{"", 255, Energia::tipoDesconhecido}}) {
        std::uint32_t id = 77;
        EXPECT_EQ(adaptador().criarAsseracao(p.tipo, p.nivel, "Nembra", id), p.codigo) << p.tipo << " " << p.nivel;
        EXPECT_EQ(id, 77u);
    }
    EXPECT_TRUE(linhas().empty());
}

TEST_F(Portal, NoAnswerInTimeIsARefusalAndTheRequestIsClosedAnyway) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    portal->resposta = Resposta::calar;
    std::uint32_t id = 77;
    EXPECT_EQ(adaptador(100ms).criarAsseracao(mac, 255, "Nembra", id), Energia::semResposta);
    EXPECT_EQ(id, 77u);

    ASSERT_EQ(portal->pedidos().size(), 1u);
    const std::string fechar = "portal.Close " + portal->pedidos()[0].caminho.toStdString();
    EXPECT_TRUE(pares->registro.esperar([&](const auto& l) { return !l.empty() && l.back() == fechar; }, 5s));
    EXPECT_TRUE(portal->abertos().empty());
}

TEST_F(Portal, ANameWithoutTheInhibitObjectFallsBack) {
    pares->portal(conectar(sessao), QString());
    pares->protetorDeTela(conectar(sessao));
    pares->logind(conectar(sistema));
    std::uint32_t id = 0;
    EXPECT_EQ(adaptador().criarAsseracao(tela, 255, "Nembra", id), Energia::criada);
    EXPECT_EQ(linhas(), (std::vector<std::string>{"screensaver.Inhibit Nembra Nembra",
                                                  "logind.Inhibit idle Nembra Nembra block"}));
}

TEST_F(Portal, ASwitchThroughTheLockCreatesBeforeItReleases) {
    DiarioCapturado diario;
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    auto energiaDaTrava = std::make_shared<EnergiaLinux>(conectar(sessao), conectar(sistema));
    lumora::Trava trava(energiaDaTrava);

    EXPECT_TRUE(trava.aplicar(lumora::Modo::telaAcesa));
    EXPECT_TRUE(trava.aplicar(lumora::Modo::macLigado));
    const auto pedidos = portal->pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(linhas(), (std::vector<std::string>{
                            "portal.Inhibit 12 reason=Nembra window=''",
                            "portal.Inhibit 4 reason=Nembra window=''",
                            "portal.Close " + pedidos[0].caminho.toStdString(),
                        }));
    EXPECT_EQ(diario.mensagens(), (std::vector<std::string>{"trava: telaAcesa", "trava: macLigado"}));

    EXPECT_TRUE(trava.aplicar(std::nullopt));
    EXPECT_TRUE(portal->abertos().empty());
}

using Alternativa = EnergiaNoBarramento;

TEST_F(Alternativa, DisplayTakesTheScreenSaverAndLogindAndReleasesBoth) {
    pares->protetorDeTela(conectar(sessao));
    LogindDeTeste* logind = pares->logind(conectar(sistema));
    std::uint32_t primeira = 0, segunda = 0;
    ASSERT_EQ(adaptador().criarAsseracao(tela, 255, "Nembra", primeira), Energia::criada);
    ASSERT_EQ(adaptador().criarAsseracao(tela, 255, "Nembra", segunda), Energia::criada);
    ASSERT_EQ(logind->travasEntregues(), 2u);
    EXPECT_FALSE(logind->fechada(0, 0ms));

    // The first cookie is 0, and it is a cookie like any other.
    adaptador().liberarAsseracao(primeira);
    EXPECT_TRUE(logind->fechada(0, 5s));
    EXPECT_FALSE(logind->fechada(1, 0ms));
    adaptador().liberarAsseracao(segunda);
    EXPECT_TRUE(logind->fechada(1, 5s));

    EXPECT_EQ(linhas(), (std::vector<std::string>{
                            "screensaver.Inhibit Nembra Nembra",
                            "logind.Inhibit idle Nembra Nembra block",
                            "screensaver.Inhibit Nembra Nembra",
                            "logind.Inhibit idle Nembra Nembra block",
                            "screensaver.UnInhibit 0",
                            "screensaver.UnInhibit 1",
                        }));
}

TEST_F(Alternativa, SystemTakesTheLogindLockAlone) {
    pares->protetorDeTela(conectar(sessao));
    LogindDeTeste* logind = pares->logind(conectar(sistema));
    std::uint32_t id = 0;
    ASSERT_EQ(adaptador().criarAsseracao(mac, 255, "Nembra", id), Energia::criada);
    EXPECT_FALSE(logind->fechada(0, 0ms));
    adaptador().liberarAsseracao(id);
    EXPECT_TRUE(logind->fechada(0, 5s));
    EXPECT_EQ(linhas(), std::vector<std::string>{"logind.Inhibit idle Nembra Nembra block"});
}

TEST_F(Alternativa, TheAdapterReleasesWhatIsLeftWhenItGoes) {
    pares->protetorDeTela(conectar(sessao));
    LogindDeTeste* logind = pares->logind(conectar(sistema));
    std::uint32_t id = 0;
    ASSERT_EQ(adaptador().criarAsseracao(tela, 255, "Nembra", id), Energia::criada);
    energia.reset();
    EXPECT_TRUE(logind->fechada(0, 5s));
    EXPECT_EQ(linhas().back(), "screensaver.UnInhibit 0");
}

// One of the two locks refused: the other is not kept.
enum class Par { ausente, aceita, recusa };
struct Metade {
    const char* nome;
    const char* tipo;
    Par protetor, logind;
    std::int32_t codigo;
    std::vector<std::string> linhas;
};

void PrintTo(const Metade& caso, std::ostream* os) { *os << caso.nome; }

class AlternativaPelaMetade : public EnergiaNoBarramento, public testing::WithParamInterface<Metade> {};

TEST_P(AlternativaPelaMetade, NothingStaysHeld) {
    const Metade& caso = GetParam();
    if (caso.protetor != Par::ausente)
        pares->protetorDeTela(conectar(sessao))->resposta =
            caso.protetor == Par::recusa ? Resposta::erro : Resposta::aceitar;
    if (caso.logind != Par::ausente)
        pares->logind(conectar(sistema))->resposta = caso.logind == Par::recusa ? Resposta::erro : Resposta::aceitar;

    std::uint32_t id = 77;
    EXPECT_EQ(adaptador().criarAsseracao(caso.tipo, 255, "Nembra", id), caso.codigo);
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(linhas(), caso.linhas);
}

const std::string ssInhibit = "screensaver.Inhibit Nembra Nembra";
const std::string ldInhibit = "logind.Inhibit idle Nembra Nembra block";

INSTANTIATE_TEST_SUITE_P(
    Alternativa, AlternativaPelaMetade,
    testing::Values(
        Metade{"DisplayWithoutScreenSaver", tela, Par::ausente, Par::aceita, Energia::semServico, {}},
        Metade{"DisplayScreenSaverRefuses", tela, Par::recusa, Par::aceita, Energia::erroDoBarramento, {ssInhibit}},
        Metade{"DisplayLogindRefuses", tela, Par::aceita, Par::recusa, Energia::erroDoBarramento,
               {ssInhibit, ldInhibit, "screensaver.UnInhibit 0"}},
        Metade{"DisplayWithoutLogind", tela, Par::aceita, Par::ausente, Energia::semServico,
               {ssInhibit, "screensaver.UnInhibit 0"}},
        Metade{"SystemWithoutLogind", mac, Par::aceita, Par::ausente, Energia::semServico, {}},
        Metade{"SystemLogindRefuses", mac, Par::aceita, Par::recusa, Energia::erroDoBarramento, {ldInhibit}}),
    [](const testing::TestParamInfo<Metade>& info) { return std::string(info.param.nome); });

}  // namespace
