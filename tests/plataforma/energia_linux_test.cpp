// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/status/trava.hpp"
#include "plataforma/linux/energia_linux.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/laco_de_eventos.hpp"

using plataforma::Energia;
using plataforma::EnergiaLinux;
using namespace std::chrono_literals;

namespace {

constexpr const char* tela = "PreventUserIdleDisplaySleep";
constexpr const char* mac = "PreventUserIdleSystemSleep";

// The verdicts one assertion got, in order.
struct Ouvido {
    std::uint32_t id = 0;
    std::vector<Energia::Veredito> vereditos;
};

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

    EnergiaLinux& adaptador(std::chrono::milliseconds espera = 1s, std::chrono::milliseconds esperaDoPortal = 2s) {
        if (!energia)
            energia = std::make_unique<EnergiaLinux>(conectar(sessao), conectar(sistema), espera, esperaDoPortal);
        return *energia;
    }

    // Asks for an assertion; its verdicts land in the result.
    std::shared_ptr<Ouvido> pedir(const char* tipo) {
        auto ouvido = std::make_shared<Ouvido>();
        ouvido->id = adaptador().criarAsseracao(tipo, 255, "Nembra",
                                                [ouvido](std::uint32_t id, const Energia::Veredito& v) {
                                                    EXPECT_EQ(id, ouvido->id);
                                                    ouvido->vereditos.push_back(v);
                                                });
        return ouvido;
    }
    // Its first verdict, waiting for it.
    static Energia::Veredito veredito(const Ouvido& ouvido, std::size_t n = 1) {
        if (!esperarAte([&] { return ouvido.vereditos.size() >= n; }, 15000)) return {-1, "no verdict"};
        return ouvido.vereditos[n - 1];
    }

    // The lines of one peer ("portal.", "screensaver.", "logind."), in the order it got them.
    std::vector<std::string> linhasDe(const std::string& par) const {
        std::vector<std::string> suas;
        for (const auto& l : pares->registro.linhas())
            if (l.rfind(par, 0) == 0) suas.push_back(l);
        return suas;
    }
    // Waits until the peer's lines are `esperadas`; the lines it has.
    std::vector<std::string> linhasDe(const std::string& par, const std::vector<std::string>& esperadas) const {
        esperarAte([&] { return linhasDe(par) == esperadas; }, 5000);
        return linhasDe(par);
    }

    BarramentoPrivado sessao;
    BarramentoPrivado sistema;
    std::unique_ptr<Pares> pares = std::make_unique<Pares>();
    std::unique_ptr<EnergiaLinux> energia;

private:
    std::vector<QString> conexoes_;
};

const std::string ssInhibit = "screensaver.Inhibit Nembra Nembra";
const std::string ldInhibit = "logind.Inhibit idle Nembra Nembra block";
std::string portalInhibit(int bandeiras) {
    return "portal.Inhibit " + std::to_string(bandeiras) + " reason=Nembra window=''";
}

// How each peer behaves in one case of the routes.
// gtk: takes idle (8) alone, and says so 0.2 s after the handle (also when no ScreenSaver is
// there to serve it, as the real one does); recusaTudo: the same backend refusing every flag; apressado: gtk's verdicts, but heard before the handle; antigo: never
// tells a verdict.
enum class Portal { ausente, semObjeto, aceita, erro, gtk, recusaTudo, apressado, antigo };
enum class Par { ausente, aceita, recusa };

struct Caso {
    const char* nome;
    const char* tipo;
    Portal portal;
    Par protetor, logind;
    std::int32_t codigo;
    std::string via;  // on criada: the route that holds
    std::vector<int> pedidosAoPortal;  // the flags of each Inhibit, in order
    std::vector<std::string> protetorELogind;
    std::size_t pedidosAbertos;  // portal requests still open while it holds
};

void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

class Rotas : public EnergiaNoBarramento, public testing::WithParamInterface<Caso> {};

TEST_P(Rotas, TheFirstRouteThatHoldsIsTheAnswer) {
    const Caso& caso = GetParam();
    PortalDeTeste* portal = nullptr;
    if (caso.portal == Portal::semObjeto) {
        pares->portal(conectar(sessao), QString());
    } else if (caso.portal != Portal::ausente) {
        portal = pares->portal(conectar(sessao));
        if (caso.portal == Portal::erro) portal->resposta = Resposta::erro;
        if (caso.portal == Portal::gtk || caso.portal == Portal::apressado) portal->aceitas = 8;
        if (caso.portal == Portal::apressado) portal->atrasoDoPedido = 200;
        if (caso.portal == Portal::recusaTudo) portal->aceitas = 0;
        if (caso.portal == Portal::gtk || caso.portal == Portal::recusaTudo) portal->atrasoDoVeredito = 200;
        if (caso.portal == Portal::antigo) portal->daVeredito = false;
    }
    if (caso.protetor != Par::ausente)
        pares->protetorDeTela(conectar(sessao))->resposta =
            caso.protetor == Par::recusa ? Resposta::erro : Resposta::aceitar;
    LogindDeTeste* logind = nullptr;
    if (caso.logind != Par::ausente) {
        logind = pares->logind(conectar(sistema));
        logind->resposta = caso.logind == Par::recusa ? Resposta::erro : Resposta::aceitar;
    }
    adaptador(1s, caso.portal == Portal::antigo ? 300ms : 5s);

    const auto ouvido = pedir(caso.tipo);
    EXPECT_TRUE(ouvido->vereditos.empty()) << "answered before the bus did";
    const Energia::Veredito v = veredito(*ouvido);
    EXPECT_EQ(v.codigo, caso.codigo) << v.via;
    if (caso.codigo == Energia::criada) {
        EXPECT_EQ(v.via, caso.via);
    }

    if (portal) {
        const auto pedidos = portal->pedidos();
        std::vector<int> bandeiras;
        for (const auto& p : pedidos) bandeiras.push_back(static_cast<int>(p.bandeiras));
        EXPECT_EQ(bandeiras, caso.pedidosAoPortal);
        // Every request that did not hold is closed before the next is made.
        std::vector<std::string> esperadas;
        for (std::size_t i = 0; i < pedidos.size(); ++i) {
            esperadas.push_back(portalInhibit(static_cast<int>(pedidos[i].bandeiras)));
            // A call answered with an error made no request.
            if (caso.portal != Portal::erro && (i + 1 < pedidos.size() || caso.pedidosAbertos == 0))
                esperadas.push_back("portal.Close " + pedidos[i].caminho.toStdString());
        }
        EXPECT_EQ(linhasDe("portal.", esperadas), esperadas);
        EXPECT_EQ(portal->abertos().size(), caso.pedidosAbertos);
    }
    std::vector<std::string> outros;
    esperarAte(
        [&] {
            outros.clear();
            for (const auto& l : pares->registro.linhas())
                if (l.rfind("portal.", 0) != 0) outros.push_back(l);
            return outros == caso.protetorELogind;
        },
        5000);
    EXPECT_EQ(outros, caso.protetorELogind);

    // Releasing lets go of everything the route holds.
    adaptador().liberarAsseracao(ouvido->id);
    if (portal) {
        EXPECT_TRUE(esperarAte([&] { return portal->abertos().empty(); }));
    }
    // The last copy of a lock may sit in a finished call that the event loop has yet to delete.
    for (std::size_t i = 0; logind && i < logind->travasEntregues(); ++i)
        EXPECT_TRUE(esperarAte([&] { return logind->fechada(i, 0ms); })) << i;
    rodarLaco(50);
    EXPECT_EQ(ouvido->vereditos.size(), 1u) << "a verdict after the release";
}

INSTANTIATE_TEST_SUITE_P(
    Energia, Rotas,
    testing::Values(
        Caso{"DisplayPortalTakesAll", tela, Portal::aceita, Par::aceita, Par::aceita, Energia::criada, "portal 12",
             {12}, {}, 1},
        Caso{"DisplayGtkTakesIdlePlusLogind", tela, Portal::gtk, Par::aceita, Par::aceita, Energia::criada,
             "portal 8 + logind idle", {12, 8}, {ldInhibit}, 1},
        Caso{"DisplayPortalRefusingEverythingFallsBack", tela, Portal::recusaTudo, Par::aceita, Par::aceita,
             Energia::criada, "ScreenSaver + logind idle", {12, 8}, {ssInhibit, ldInhibit}, 0},
        // Its 0 for idle would hold nothing without a ScreenSaver: not asked for.
        Caso{"DisplayGtkWithoutScreenSaverRefuses", tela, Portal::gtk, Par::ausente, Par::aceita,
             Energia::semServico, "", {12}, {}, 0},
        Caso{"DisplayGtkLogindRefusesEverything", tela, Portal::gtk, Par::aceita, Par::recusa,
             Energia::erroDoBarramento, "", {12, 8}, {ldInhibit, ssInhibit, ldInhibit, "screensaver.UnInhibit 0"}, 0},
        Caso{"DisplayVerdictsHeardBeforeTheHandleCount", tela, Portal::apressado, Par::aceita, Par::aceita,
             Energia::criada, "portal 8 + logind idle", {12, 8}, {ldInhibit}, 1},
        Caso{"DisplayPortalErrorFallsBack", tela, Portal::erro, Par::aceita, Par::aceita, Energia::criada,
             "ScreenSaver + logind idle", {12, 8}, {ssInhibit, ldInhibit}, 0},
        Caso{"DisplayNameWithoutInhibitFallsBack", tela, Portal::semObjeto, Par::aceita, Par::aceita,
             Energia::criada, "ScreenSaver + logind idle", {}, {ssInhibit, ldInhibit}, 0},
        Caso{"DisplayOlderPortalWithoutVerdictHolds", tela, Portal::antigo, Par::aceita, Par::aceita,
             Energia::criada, "portal 12", {12}, {}, 1},
        Caso{"DisplayScreenSaverRefuses", tela, Portal::ausente, Par::recusa, Par::aceita, Energia::erroDoBarramento,
             "", {}, {ssInhibit}, 0},
        Caso{"DisplayWithoutLogind", tela, Portal::ausente, Par::aceita, Par::ausente, Energia::semServico, "", {},
             {ssInhibit, "screensaver.UnInhibit 0"}, 0},
        Caso{"SystemPortalTakesSuspend", mac, Portal::aceita, Par::aceita, Par::aceita, Energia::criada, "portal 4",
             {4}, {}, 1},
        Caso{"SystemGtkRefusesLogindHolds", mac, Portal::gtk, Par::aceita, Par::aceita, Energia::criada,
             "logind idle", {4}, {ldInhibit}, 0},
        Caso{"SystemGtkAndLogindRefuse", mac, Portal::gtk, Par::aceita, Par::recusa, Energia::erroDoBarramento, "",
             {4}, {ldInhibit}, 0},
        Caso{"SystemWithoutLogind", mac, Portal::ausente, Par::aceita, Par::ausente, Energia::semServico, "", {}, {},
             0},
        Caso{"NobodyOnTheBuses", tela, Portal::ausente, Par::ausente, Par::ausente, Energia::semServico, "", {}, {},
             0}),
    [](const testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

using PortalLinux = EnergiaNoBarramento;

TEST_F(PortalLinux, EachRequestGetsTheReasonAndAFreshToken) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    const auto primeira = pedir(tela);
    const auto segunda = pedir(tela);
    EXPECT_NE(primeira->id, 0u);
    EXPECT_NE(primeira->id, segunda->id);
    ASSERT_EQ(veredito(*primeira).codigo, Energia::criada);
    ASSERT_EQ(veredito(*segunda).codigo, Energia::criada);
    const auto pedidos = portal->pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_NE(pedidos[0].ficha, pedidos[1].ficha);
    EXPECT_EQ(pedidos[0].opcoes.value("reason").toString(), "Nembra");
    adaptador().liberarAsseracao(primeira->id);
    adaptador().liberarAsseracao(primeira->id);  // already released: nothing more
    EXPECT_TRUE(esperarAte([&] { return portal->abertos() == std::vector<QString>{pedidos[1].caminho}; }));
}

TEST_F(PortalLinux, BadLevelOrTypeIsRefusedAtOnceAndNeverReachesTheBus) {
    pares->portal(conectar(sessao));
    struct Pedido {
        const char* tipo;
        std::uint32_t nivel;
        std::int32_t codigo;
    };
    for (const Pedido& p : {Pedido{tela, 254, Energia::nivelInvalido}, Pedido{mac, 0, Energia::nivelInvalido},
                            Pedido{"PreventSystemSleep", 255, Energia::tipoDesconhecido},
                            Pedido{"", 255, Energia::tipoDesconhecido}}) {
        std::vector<std::int32_t> codigos;
        adaptador().criarAsseracao(p.tipo, p.nivel, "Nembra",
                                   [&](std::uint32_t, const Energia::Veredito& v) { codigos.push_back(v.codigo); });
        EXPECT_EQ(codigos, std::vector<std::int32_t>{p.codigo}) << p.tipo << " " << p.nivel;
    }
    rodarLaco(50);
    EXPECT_TRUE(pares->registro.linhas().empty());
}

TEST_F(PortalLinux, ARefusalAfterTheWaitIsTheLossOfWhatHeld) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    portal->aceitas = 8;
    portal->atrasoDoVeredito = 600;
    adaptador(1s, 100ms);
    const auto ouvido = pedir(tela);
    EXPECT_EQ(veredito(*ouvido).codigo, Energia::criada);
    EXPECT_EQ(portal->abertos().size(), 1u);

    const Energia::Veredito perda = veredito(*ouvido, 2);
    EXPECT_EQ(perda.codigo, Energia::recusada);
    EXPECT_EQ(perda.via, "portal 12: resposta 2");
    EXPECT_TRUE(esperarAte([&] { return portal->abertos().empty(); }));
    adaptador().liberarAsseracao(ouvido->id);  // spent: nothing happens
    rodarLaco(50);
    EXPECT_EQ(ouvido->vereditos.size(), 2u);
}

TEST_F(PortalLinux, OnlyThePortalThatMadeTheRequestSpeaksForIt) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    portal->daVeredito = false;
    adaptador(1s, 500ms);
    const auto ouvido = pedir(mac);
    ASSERT_TRUE(esperarAte([&] { return portal->abertos().size() == 1; }));
    // Another peer on the bus says "refused" in the portal's place.
    QDBusMessage falso = QDBusMessage::createSignal(portal->pedidos()[0].caminho, "org.freedesktop.portal.Request",
                                                    "Response");
    falso << 2u << QVariantMap{};
    QDBusConnection outro = conectar(sessao);
    outro.send(falso);
    EXPECT_EQ(veredito(*ouvido).codigo, Energia::criada);
    EXPECT_EQ(veredito(*ouvido).via, "portal 4");
    rodarLaco(100);
    EXPECT_EQ(ouvido->vereditos.size(), 1u);
}

TEST_F(PortalLinux, AReleaseWhileAskingGivesBackWhatArrivesLater) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    pares->protetorDeTela(conectar(sessao));
    LogindDeTeste* logind = pares->logind(conectar(sistema));
    portal->atrasoDoPedido = 300;
    const auto ouvido = pedir(tela);
    ASSERT_TRUE(esperarAte([&] { return portal->pedidos().size() == 1; }));
    adaptador().liberarAsseracao(ouvido->id);
    // The handle comes after we stopped wanting it: it is closed as soon as it is in.
    const std::string fechar = "portal.Close " + portal->pedidos()[0].caminho.toStdString();
    // The portal lists the request before it writes its line: the lines may still be empty here.
    EXPECT_TRUE(esperarAte([&] {
        const auto linhas = pares->registro.linhas();
        return !linhas.empty() && linhas.back() == fechar;
    }));
    EXPECT_TRUE(portal->abertos().empty());
    rodarLaco(100);
    EXPECT_TRUE(ouvido->vereditos.empty());
    EXPECT_EQ(logind->travasEntregues(), 0u);
}

TEST_F(PortalLinux, QuittingWhileAskingClosesTheRequestAnyway) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    portal->atrasoDoPedido = 300;
    const auto ouvido = pedir(tela);
    ASSERT_TRUE(esperarAte([&] { return portal->abertos().size() == 1; }));
    // Released and gone before the portal's answer is read: nobody here will ever read it.
    adaptador().liberarAsseracao(ouvido->id);
    energia.reset();
    EXPECT_TRUE(esperarAte([&] { return portal->abertos().empty(); }));
}

TEST_F(PortalLinux, AHungPortalFreezesNothingAndItsRequestIsClosedAnyway) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    portal->resposta = Resposta::calar;
    pares->protetorDeTela(conectar(sessao));
    pares->logind(conectar(sistema));
    adaptador(200ms);
    QElapsedTimer relogio;
    relogio.start();
    const auto ouvido = pedir(tela);
    EXPECT_LT(relogio.elapsed(), 150) << "the call waited for the portal";
    EXPECT_TRUE(ouvido->vereditos.empty());
    // The event loop runs on while the portal keeps quiet.
    int tiques = 0;
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] { ++tiques; });
    tique.start(10);
    const Energia::Veredito v = veredito(*ouvido);
    EXPECT_GT(tiques, 3);
    EXPECT_EQ(v.codigo, Energia::criada);
    EXPECT_EQ(v.via, "ScreenSaver + logind idle");

    // Once it kept quiet, the idle-only route does not wait on it again.
    ASSERT_EQ(portal->pedidos().size(), 1u);
    const std::string fechar = "portal.Close " + portal->pedidos()[0].caminho.toStdString();
    EXPECT_TRUE(esperarAte([&] {
        const auto l = pares->registro.linhas();
        return std::find(l.begin(), l.end(), fechar) != l.end();
    }));
    EXPECT_TRUE(portal->abertos().empty());
}

TEST_F(PortalLinux, ASwitchThroughTheLockCreatesBeforeItReleases) {
    DiarioCapturado diario;
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    portal->atrasoDoVeredito = 100;
    lumora::Trava trava(std::make_shared<EnergiaLinux>(conectar(sessao), conectar(sistema)));
    int mudancas = 0;
    trava.aoMudar([&] { ++mudancas; });

    EXPECT_EQ(trava.aplicar(lumora::Modo::telaAcesa), std::nullopt);
    EXPECT_EQ(trava.modoAtual(), std::nullopt) << "held before the portal said so";
    ASSERT_TRUE(esperarAte([&] { return trava.modoAtual() == lumora::Modo::telaAcesa; }));
    EXPECT_EQ(trava.resultado(), true);
    EXPECT_EQ(trava.aplicar(lumora::Modo::macLigado), std::nullopt);
    EXPECT_EQ(trava.modoAtual(), lumora::Modo::telaAcesa) << "the old one goes only once the new one holds";
    ASSERT_TRUE(esperarAte([&] { return trava.modoAtual() == lumora::Modo::macLigado; }));
    EXPECT_EQ(mudancas, 2);
    const auto pedidos = portal->pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(linhasDe("portal.", {portalInhibit(12), portalInhibit(4),
                                   "portal.Close " + pedidos[0].caminho.toStdString()}),
              (std::vector<std::string>{portalInhibit(12), portalInhibit(4),
                                        "portal.Close " + pedidos[0].caminho.toStdString()}));
    EXPECT_EQ(diario.mensagens(), (std::vector<std::string>{"trava: telaAcesa", "trava: por portal 12",
                                                            "trava: macLigado", "trava: por portal 4"}));

    EXPECT_EQ(trava.aplicar(std::nullopt), true);
    EXPECT_TRUE(esperarAte([&] { return portal->abertos().empty(); }));
}

TEST_F(PortalLinux, TheAdapterReleasesWhatIsLeftWhenItGoes) {
    pares->protetorDeTela(conectar(sessao));
    LogindDeTeste* logind = pares->logind(conectar(sistema));
    const auto ouvido = pedir(tela);
    ASSERT_EQ(veredito(*ouvido).codigo, Energia::criada);
    energia.reset();
    EXPECT_TRUE(logind->fechada(0, 5s));
    EXPECT_EQ(linhasDe("screensaver.", {ssInhibit, "screensaver.UnInhibit 0"}),
              (std::vector<std::string>{ssInhibit, "screensaver.UnInhibit 0"}));
}

}  // namespace
