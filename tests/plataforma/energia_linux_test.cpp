// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/status/trava.hpp"
#include "plataforma/linux/energia/energia_linux.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/laco_de_eventos.hpp"

using plataforma::Energia;
using plataforma::EnergiaLinux;
using namespace std::chrono_literals;

namespace {

// The two assertion types the cases ask for. The screen's type is expected to hold idle and sleep
// together (PowerDevil 4+1, gnome-session 12, logind idle:sleep), the other one sleep alone
// (PowerDevil 1, gnome-session 4, logind sleep).
constexpr const char* tela = "PreventUserIdleDisplaySleep";
constexpr const char* mac = "PreventUserIdleSystemSleep";

// The verdicts one assertion got, in order.
struct Ouvido {
    // Stays 0 until criarAsseracao returns, so a verdict delivered inside that call would be
    // compared with 0 instead of the real id.
    std::uint32_t id = 0;
    // Only appended to: the nth verdict stays at index n - 1, and the size shows whether one too
    // many came.
    std::vector<Energia::Veredito> vereditos;
};

// A session bus and a stand-in system bus of the test's own, the peers on them, and the adapter.
class EnergiaNoBarramento : public testing::Test {
protected:
    // The order matters. The adapter goes first, while its peers can still take the releases it
    // sends, then the peers, and last the connections both were using. This body runs before the
    // members are destroyed, so the two private buses are still up throughout.
    ~EnergiaNoBarramento() override {
        energia.reset();
        pares.reset();
        for (const QString& nome : conexoes_) QDBusConnection::disconnectFromBus(nome);
    }

    // Qt keeps connections in a process-wide table by name, and asking for a name in use would
    // hand back the old connection. The counter is static so that names stay distinct across tests
    // too. Each name is noted for the destructor, which has to drop it from that table.
    QDBusConnection conectar(const BarramentoPrivado& barramento) {
        static int contador = 0;
        conexoes_.push_back(QStringLiteral("energia%1").arg(++contador));
        QDBusConnection c = barramento.conectar(conexoes_.back());
        // An ASSERT macro can't be used here, since it returns void and this function returns a
        // connection. The exception ends the test instead.
        if (!c.isConnected()) throw std::runtime_error("no connection to the test bus");
        return c;
    }

    // Built on first use, and only the first call's options count; later calls get the same
    // adapter whatever they pass. pedir() calls this with the defaults, so a test that needs other
    // options must call adaptador(...) before its first pedir().
    EnergiaLinux& adaptador(EnergiaLinux::Opcoes opcoes = curtas()) {
        if (!energia) energia = std::make_unique<EnergiaLinux>(conectar(sessao), conectar(sistema), opcoes);
        return *energia;
    }
    // Waits short enough for a test, long enough for a loaded machine.
    static EnergiaLinux::Opcoes curtas() {
        EnergiaLinux::Opcoes o;
        o.espera = 2s;
        o.esperaDaConferencia = 1500ms;
        return o;
    }
    // The portal may say nothing when it agrees, so silence for esperaDoPortal is taken as a hold.
    // The default of 5 s leaves room for a refusal that comes after 200 ms to be the first
    // verdict; a wait of 100 ms makes the same kind of refusal arrive as a loss.
    static EnergiaLinux::Opcoes naCaixaDeAreia(std::chrono::milliseconds esperaDoPortal = 5s) {
        EnergiaLinux::Opcoes o = curtas();
        o.naCaixaDeAreia = true;
        o.esperaDoPortal = esperaDoPortal;
        return o;
    }

    // Asks for an assertion; its verdicts land in the result.
    std::shared_ptr<Ouvido> pedir(const char* tipo) {
        // Shared with the callback, which keeps its own reference: a late verdict still has
        // somewhere to land after the test has let go of its handle.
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
        // Here n counts from 1, so n = 2 waits for the second verdict and returns index 1. On a
        // timeout the made-up result carries "no verdict" as its route, which then shows up in the
        // failure message of the caller's check.
        if (!esperarAte([&] { return ouvido.vereditos.size() >= n; }, 15000)) return {-1, "no verdict"};
        return ouvido.vereditos[n - 1];
    }

    // The lines of one peer ("portal.", "screensaver.", "logind.", "powerdevil.", "gnome."), in
    // the order it got them.
    std::vector<std::string> linhasDe(const std::string& par) const {
        std::vector<std::string> suas;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "logind." takes "logind.Inhibit sleep ..." and skips a line that merely contains
        // the word.
        for (const auto& l : pares->registro.linhas())
            if (l.rfind(par, 0) == 0) suas.push_back(l);
        return suas;
    }
    // Waits until the peer's lines are `esperadas`; the lines it has.
    std::vector<std::string> linhasDe(const std::string& par, const std::vector<std::string>& esperadas) const {
        // The outcome of the wait is dropped on purpose: after a timeout the caller compares the
        // lines that did come, and the failure prints them.
        esperarAte([&] { return linhasDe(par) == esperadas; }, 5000);
        return linhasDe(par);
    }

    // Members are destroyed in reverse order, so the buses must stay declared ahead of the peers
    // and the adapter that connect to them.
    BarramentoPrivado sessao;
    BarramentoPrivado sistema;
    std::unique_ptr<Pares> pares = std::make_unique<Pares>();
    std::unique_ptr<EnergiaLinux> energia;

private:
    std::vector<QString> conexoes_;
};

// The number is PowerDevil's policy mask: 5 is the "4+1" of the route's text, asked for the
// screen, and 1 is asked for the system alone.
const std::string pdAdd5 = "powerdevil.AddInhibition 5 com.sorvane.nembra Nembra";
const std::string pdAdd1 = "powerdevil.AddInhibition 1 com.sorvane.nembra Nembra";
const std::string ssInhibit = "screensaver.Inhibit com.sorvane.nembra Nembra";
const std::string ldTela = "logind.Inhibit idle:sleep Nembra Nembra block";
const std::string ldMac = "logind.Inhibit sleep Nembra Nembra block";
// The flags add up: 12 is 8 (idle) + 4 for the screen's type, and 4 alone for the system's. The
// portal's line below uses the same numbers.
std::string gnomeInhibit(int bandeiras) { return "gnome.Inhibit com.sorvane.nembra 0 Nembra " + std::to_string(bandeiras); }
std::string portalInhibit(int bandeiras) {
    return "portal.Inhibit " + std::to_string(bandeiras) + " reason=Nembra window=''";
}

// How each peer behaves in one case of the routes. PowerDevil `mudo` answers and never enforces
// the inhibition; logind `esquece` hands out a lock it never lists, `negaSono` refuses "sleep"
// (polkit outside an active session); the portal `gtk` takes idle (8) alone, as
// xdg-desktop-portal-gtk outside GNOME.
enum class Par { ausente, aceita, recusa };
enum class PowerDevil { ausente, aceita, recusa, mudo };
enum class Logind { ausente, aceita, recusa, esquece, negaSono };
enum class Portal { ausente, aceita, gtk };

// One row of the routes table. The rows fill it by position, so a new field or a changed order has
// to be carried through each of them.
struct Caso {
    const char* nome;
    const char* tipo;
    PowerDevil powerDevil;
    Par gnome, protetor;
    Logind logind;
    Portal portal;
    bool caixaDeAreia;
    // The first verdict's code. For anything but criada the route's text isn't compared, which is
    // why those rows leave `via` empty.
    std::int32_t codigo;
    std::string via;                  // on criada: the route that holds, and how it was checked
    // Compared before the test releases the assertion, so the final release doesn't belong here;
    // what the adapter gives back by itself, on the way to another route or to a refusal, does.
    std::vector<std::string> linhas;  // every call the peers got, in order
};

// GoogleTest finds this by its name and prints the case's name on a failure, instead of the raw
// bytes of the struct.
void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

class Rotas : public EnergiaNoBarramento, public testing::WithParamInterface<Caso> {};

// Puts the row's peers on the buses first, each on its own connection, because the adapter can
// choose only among services that are there. Then it makes one request, checks the verdict and the
// calls the peers logged, releases, and checks that nothing is left held.
TEST_P(Rotas, TheFirstRouteThatHoldsAndShowsInTheDesktopsStateIsTheAnswer) {
    const Caso& caso = GetParam();
    if (caso.powerDevil != PowerDevil::ausente) {
        PowerDevilDeTeste* pd = pares->powerDevil(conectar(sessao));
        if (caso.powerDevil == PowerDevil::recusa) pd->resposta = Resposta::erro;
        if (caso.powerDevil == PowerDevil::mudo) pd->aplicadas = 0;
    }
    if (caso.gnome != Par::ausente)
        pares->sessaoGnome(conectar(sessao))->resposta = caso.gnome == Par::recusa ? Resposta::erro : Resposta::aceitar;
    if (caso.protetor != Par::ausente)
        pares->protetorDeTela(conectar(sessao))->resposta =
            caso.protetor == Par::recusa ? Resposta::erro : Resposta::aceitar;
    // Stays null when the row has no logind; the release check further down relies on that.
    LogindDeTeste* logind = nullptr;
    if (caso.logind != Logind::ausente) {
        logind = pares->logind(conectar(sistema));
        logind->resposta = caso.logind == Logind::recusa ? Resposta::erro : Resposta::aceitar;
        logind->esquecer = caso.logind == Logind::esquece;
        logind->negarSono = caso.logind == Logind::negaSono;
    }
    PortalDeTeste* portal = nullptr;
    if (caso.portal != Portal::ausente) {
        portal = pares->portal(conectar(sessao));
        if (caso.portal == Portal::gtk) {
            // With 8 as all it takes, the screen's request for 12 (8 + 4) asks for more than that
            // and is refused. The refusal is 200 ms late, well inside the sandbox options' 5 s, so
            // it comes as the first verdict and not as a loss.
            portal->aceitas = 8;
            portal->atrasoDoVeredito = 200;
        }
    }
    // Must come before pedir(), which would otherwise build the adapter with the options for
    // outside a sandbox.
    adaptador(caso.caixaDeAreia ? naCaixaDeAreia() : curtas());

    const auto ouvido = pedir(caso.tipo);
    // No event loop has run since the request, so a verdict already present would have been given
    // inside the call.
    EXPECT_TRUE(ouvido->vereditos.empty()) << "answered before the bus did";
    const Energia::Veredito v = veredito(*ouvido);
    EXPECT_EQ(v.codigo, caso.codigo) << v.via;
    if (caso.codigo == Energia::criada) {
        EXPECT_EQ(v.via, caso.via);
    }
    // A request's handle depends on the connection: "portal.Close" stands for any.
    auto semCaminho = [](std::vector<std::string> l) {
        for (auto& linha : l)
            if (linha.rfind("portal.Close ", 0) == 0) linha = "portal.Close";
        return l;
    };
    // logind is on the system bus, the rest on the session's: the order holds on each bus, not
    // between the two, whose messages reach their peers each at its own pace.
    auto porBarramento = [](const std::vector<std::string>& l) {
        std::pair<std::vector<std::string>, std::vector<std::string>> b;
        // Each half keeps its own order. For {ssInhibit, ldTela, "screensaver.UnInhibit 0"} the
        // first half is {ssInhibit, "screensaver.UnInhibit 0"} and the second {ldTela}, wherever
        // the logind line fell between the other two.
        for (const auto& linha : l) (linha.rfind("logind.", 0) == 0 ? b.second : b.first).push_back(linha);
        return b;
    };
    const auto esperadas = porBarramento(caso.linhas);
    std::pair<std::vector<std::string>, std::vector<std::string>> linhas;
    // The verdict can arrive before the peers have logged the last calls, such as a release. The
    // predicate stores each snapshot in `linhas`, so after a timeout the two checks below show
    // what was really there.
    esperarAte([&] { return (linhas = porBarramento(semCaminho(pares->registro.linhas()))) == esperadas; }, 3000);
    EXPECT_EQ(linhas.first, esperadas.first) << "on the session bus";
    EXPECT_EQ(linhas.second, esperadas.second) << "on the system bus";

    // Releasing lets go of everything the route holds.
    adaptador().liberarAsseracao(ouvido->id);
    // Covers each lock handed out, including one from a route that ended in a refusal: with
    // `esquece` the lock exists although the verdict is recusada, and it must be closed as well.
    // The 0 ms makes fechada() a mere look, leaving the waiting to esperarAte.
    for (std::size_t i = 0; logind && i < logind->travasEntregues(); ++i)
        EXPECT_TRUE(esperarAte([&] { return logind->fechada(i, 0ms); })) << i;
    if (portal) {
        EXPECT_TRUE(esperarAte([&] { return portal->abertos().empty(); }));
    }
    rodarLaco(50);
    EXPECT_EQ(ouvido->vereditos.size(), 1u) << "a verdict after the release";
}

// A peer that is present and accepts, yet has no line in the last column, is one the adapter must
// not have asked. In DisplayOnGnome the screen saver, logind and the portal would all say yes, but
// only gnome-session's call is expected. The names become test names, so they must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Energia, Rotas,
    testing::Values(
        // Plasma: PowerDevil, for both policies of the screen, checked in its own inhibitions.
        Caso{"DisplayOnPlasma", tela, PowerDevil::aceita, Par::ausente, Par::ausente, Logind::aceita, Portal::ausente,
             false, Energia::criada, "PowerDevil 4+1, conferido", {pdAdd5}},
        Caso{"DisplayOnPlasmaKeepsTheLockerAwayToo", tela, PowerDevil::aceita, Par::ausente, Par::aceita,
             Logind::aceita, Portal::ausente, false, Energia::criada,
             "PowerDevil 4+1 + ScreenSaver, conferido no PowerDevil 4+1; sem conferência: ScreenSaver",
             {pdAdd5, ssInhibit}},
        Caso{"SystemOnPlasma", mac, PowerDevil::aceita, Par::ausente, Par::aceita, Logind::aceita, Portal::ausente,
             false, Energia::criada, "PowerDevil 1, conferido", {pdAdd1}},
        // A yes that never shows in PowerDevil's state is no hold: given back, and the next route.
        Caso{"PowerDevilThatHoldsNothingFallsBackToLogind", tela, PowerDevil::mudo, Par::ausente, Par::ausente,
             Logind::aceita, Portal::ausente, false, Energia::criada, "logind idle+sleep, conferido",
             {pdAdd5, "powerdevil.ReleaseInhibition 1", ldTela}},
        Caso{"PowerDevilRefusingFallsBackToLogind", mac, PowerDevil::recusa, Par::ausente, Par::ausente,
             Logind::aceita, Portal::ausente, false, Energia::criada, "logind sleep, conferido", {pdAdd1, ldMac}},
        // GNOME: gnome-session, with our application id.
        Caso{"DisplayOnGnome", tela, PowerDevil::ausente, Par::aceita, Par::aceita, Logind::aceita, Portal::aceita,
             false, Energia::criada, "gnome-session 12, conferido", {gnomeInhibit(12)}},
        Caso{"SystemOnGnome", mac, PowerDevil::ausente, Par::aceita, Par::ausente, Logind::aceita, Portal::ausente,
             false, Energia::criada, "gnome-session 4, conferido", {gnomeInhibit(4)}},
        Caso{"GnomeRefusingFallsBackToLogind", tela, PowerDevil::ausente, Par::recusa, Par::ausente, Logind::aceita,
             Portal::ausente, false, Energia::criada, "logind idle+sleep, conferido", {gnomeInhibit(12), ldTela}},
        // Elsewhere: logind, "sleep" for both modes and "idle" only for the screen's.
        Caso{"DisplayElsewhere", tela, PowerDevil::ausente, Par::ausente, Par::ausente, Logind::aceita,
             Portal::ausente, false, Energia::criada, "logind idle+sleep, conferido", {ldTela}},
        Caso{"SystemElsewhere", mac, PowerDevil::ausente, Par::ausente, Par::aceita, Logind::aceita, Portal::aceita,
             false, Energia::criada, "logind sleep, conferido", {ldMac}},
        Caso{"DisplayWithAScreenSaver", tela, PowerDevil::ausente, Par::ausente, Par::aceita, Logind::aceita,
             Portal::ausente, false, Energia::criada,
             "ScreenSaver + logind idle+sleep, conferido no logind idle+sleep; sem conferência: ScreenSaver",
             {ssInhibit, ldTela}},
        Caso{"DisplayScreenSaverRefusing", tela, PowerDevil::ausente, Par::ausente, Par::recusa, Logind::aceita,
             Portal::ausente, false, Energia::erroDoBarramento, "", {ssInhibit}},
        Caso{"LogindThatNeverListsTheLock", mac, PowerDevil::ausente, Par::ausente, Par::ausente, Logind::esquece,
             Portal::ausente, false, Energia::recusada, "", {ldMac}},
        Caso{"PolkitRefusingSleep", tela, PowerDevil::ausente, Par::ausente, Par::ausente, Logind::negaSono,
             Portal::ausente, false, Energia::erroDoBarramento, "", {ldTela}},
        Caso{"LogindRefusingAfterTheScreenSaverGivesItBack", tela, PowerDevil::ausente, Par::ausente, Par::aceita,
             Logind::recusa, Portal::ausente, false, Energia::erroDoBarramento, "",
             {ssInhibit, ldTela, "screensaver.UnInhibit 0"}},
        // Outside a sandbox the portal's yes proves nothing: it is never asked.
        Caso{"OnlyAPortalOutsideASandbox", tela, PowerDevil::ausente, Par::ausente, Par::ausente, Logind::ausente,
             Portal::aceita, false, Energia::semServico, "", {}},
        Caso{"NobodyOnTheBuses", mac, PowerDevil::ausente, Par::ausente, Par::ausente, Logind::ausente,
             Portal::ausente, false, Energia::semServico, "", {}},
        // In a sandbox the portal is the way out, and nothing can check it.
        Caso{"DisplayFromASandbox", tela, PowerDevil::ausente, Par::ausente, Par::ausente, Logind::ausente,
             Portal::aceita, true, Energia::criada, "portal 12, sem conferência", {portalInhibit(12)}},
        Caso{"SystemFromASandbox", mac, PowerDevil::ausente, Par::ausente, Par::ausente, Logind::ausente,
             Portal::aceita, true, Energia::criada, "portal 4, sem conferência", {portalInhibit(4)}},
        Caso{"GtkBackendRefusingInASandbox", tela, PowerDevil::ausente, Par::ausente, Par::ausente, Logind::ausente,
             Portal::gtk, true, Energia::recusada, "", {portalInhibit(12), "portal.Close"}}),
    [](const testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

// A hold the desktop lets go of is asked for once more; what cannot be had again is reported as
// refused, with what was lost.
struct Perda {
    const char* nome;
    const char* tipo;
    // The route of the first verdict, checked so that the loss is known to hit the service the
    // case is about.
    std::string viaAntes;
    // Sets up the peers; the returned function makes the desktop let go, and arranges whether the
    // next ask holds.
    std::function<std::function<void(bool deNovo)>(Pares&, std::function<QDBusConnection(bool sistema)>)> montar;
    std::string viaDepois;  // when it holds again
};

void PrintTo(const Perda& caso, std::ostream* os) { *os << caso.nome; }

// Each loss is run twice, once with the next ask succeeding and once with it failing: four cases
// times two gives eight tests.
class Perdas : public EnergiaNoBarramento, public testing::WithParamInterface<std::tuple<Perda, bool>> {};

TEST_P(Perdas, WhatTheDesktopLetsGoIsAskedForOnceMore) {
    const auto& [caso, deNovo] = GetParam();
    // The peers have to be up before pedir(), so that the first request finds its route.
    const auto soltar = caso.montar(*pares, [this](bool doSistema) { return conectar(doSistema ? sistema : sessao); });
    const auto ouvido = pedir(caso.tipo);
    const Energia::Veredito antes = veredito(*ouvido);
    ASSERT_EQ(antes.codigo, Energia::criada) << antes.via;
    EXPECT_EQ(antes.via, caso.viaAntes);

    // From here the verdicts are counted: with `deNovo` the sequence is held, held again, lost;
    // without it, held, lost.
    soltar(deNovo);
    const Energia::Veredito depois = veredito(*ouvido, 2);
    if (deNovo) {
        EXPECT_EQ(depois.codigo, Energia::criada) << depois.via;
        EXPECT_EQ(depois.via, caso.viaDepois);
        // Once in an assertion's life: a second loss is final.
        soltar(false);
        const Energia::Veredito fim = veredito(*ouvido, 3);
        EXPECT_NE(fim.codigo, Energia::criada);
        // A timeout would also give a code other than criada. The ": lost, " text is what proves
        // that a real loss was reported.
        EXPECT_NE(fim.via.find(": lost, "), std::string::npos) << fim.via;
    } else {
        EXPECT_NE(depois.codigo, Energia::criada);
        EXPECT_NE(depois.via.find(": lost, "), std::string::npos) << depois.via;
    }
    const std::size_t n = ouvido->vereditos.size();
    adaptador().liberarAsseracao(ouvido->id);  // spent: nothing happens
    rodarLaco(100);
    EXPECT_EQ(ouvido->vereditos.size(), n);
}

INSTANTIATE_TEST_SUITE_P(
    Energia, Perdas,
    testing::Combine(
        testing::Values(
            Perda{"PowerDevilDropsIt", tela, "PowerDevil 4+1, conferido",
                  [](Pares& p, auto conectar) {
                      PowerDevilDeTeste* pd = p.powerDevil(conectar(false));
                      return std::function<void(bool)>([pd](bool deNovo) {
                          // The answer is set before the drop, because the drop is what makes the
                          // adapter ask again; the other way round, the new request could meet the
                          // old answer. The cases below keep the same order.
                          pd->resposta = deNovo ? Resposta::aceitar : Resposta::erro;
                          pd->soltarTudo();
                      });
                  },
                  "PowerDevil 4+1, conferido"},
            Perda{"GnomeSessionDropsIt", mac, "gnome-session 4, conferido",
                  [](Pares& p, auto conectar) {
                      SessaoGnomeDeTeste* g = p.sessaoGnome(conectar(false));
                      return std::function<void(bool)>([g](bool deNovo) {
                          g->resposta = deNovo ? Resposta::aceitar : Resposta::erro;
                          g->soltarTudo();
                      });
                  },
                  "gnome-session 4, conferido"},
            Perda{"LogindClosesTheLock", tela, "logind idle+sleep, conferido",
                  [](Pares& p, auto conectar) {
                      LogindDeTeste* l = p.logind(conectar(true));
                      return std::function<void(bool)>([l](bool deNovo) {
                          l->resposta = deNovo ? Resposta::aceitar : Resposta::erro;
                          l->fecharTudo();
                      });
                  },
                  "logind idle+sleep, conferido"},
            // The screen saver leaves the bus: logind alone holds the screen's mode then.
            Perda{"TheScreenSaverLeaves", tela,
                  "ScreenSaver + logind idle+sleep, conferido no logind idle+sleep; sem conferência: ScreenSaver",
                  [](Pares& p, auto conectar) {
                      // The connection is kept apart because its name is needed later: dropping it
                      // is how the screen saver leaves the bus.
                      const QDBusConnection c = conectar(false);
                      p.protetorDeTela(c);
                      LogindDeTeste* l = p.logind(conectar(true));
                      const QString nome = c.name();
                      // `feito` lives inside the returned function and survives between its calls.
                      // The first call takes the screen saver away; the second finds it gone
                      // already and closes logind's locks, the only thing still held after the new
                      // ask.
                      return std::function<void(bool)>([l, nome, feito = false](bool deNovo) mutable {
                          l->resposta = deNovo ? Resposta::aceitar : Resposta::erro;
                          if (!feito) QDBusConnection::disconnectFromBus(nome);
                          else l->fecharTudo();
                          feito = true;
                      });
                  },
                  "logind idle+sleep, conferido"}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<Perda, bool>>& info) {
        // The suffix keeps the two runs of a case apart, for example
        // "PowerDevilDropsItAndHoldsAgain" and "PowerDevilDropsItForGood".
        return std::string(std::get<0>(info.param).nome) + (std::get<1>(info.param) ? "AndHoldsAgain" : "ForGood");
    });

using EnergiaLinuxTest = EnergiaNoBarramento;

// These refusals come inside criarAsseracao itself, before it has returned an id. pedir() would
// compare that id with its initial 0, so the test passes a callback of its own.
TEST_F(EnergiaLinuxTest, BadLevelOrTypeIsRefusedAtOnceAndNeverReachesTheBus) {
    pares->logind(conectar(sistema));
    struct Pedido {
        const char* tipo;
        std::uint32_t nivel;
        std::int32_t codigo;
    };
    // Of the levels, 254 checks the value right next to the 255 used elsewhere, and 0 the bottom
    // end. The other two rows keep 255, so that only the type can be at fault.
    for (const Pedido& p : {Pedido{tela, 254, Energia::nivelInvalido}, Pedido{mac, 0, Energia::nivelInvalido},
                            Pedido{"PreventSystemSleep", 255, Energia::tipoDesconhecido},
                            Pedido{"", 255, Energia::tipoDesconhecido}}) {
        std::vector<std::int32_t> codigos;
        adaptador().criarAsseracao(p.tipo, p.nivel, "Nembra",
                                   [&](std::uint32_t, const Energia::Veredito& v) { codigos.push_back(v.codigo); });
        // Read with no event loop in between: exactly one verdict, already there when the call
        // returns.
        EXPECT_EQ(codigos, std::vector<std::int32_t>{p.codigo}) << p.tipo << " " << p.nivel;
    }
    // Gives a call sent by mistake the time to reach logind; without it the log could be empty
    // just because nothing had been delivered yet.
    rodarLaco(50);
    EXPECT_TRUE(pares->registro.linhas().empty());
}

// A machine without a system bus: logind is not there, the session's services still answer, and
// with none of them the answer is a refusal, never a wait without end.
TEST_F(EnergiaLinuxTest, WithoutASystemBusTheAnswerStillComes) {
    // Made without the fixture's conectar(), which throws on a connection that fails. Its name is
    // therefore not in the fixture's list, and the test drops it itself at the end.
    const QDBusConnection semSistema = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                                     QStringLiteral("energia-sem-sistema"));
    ASSERT_FALSE(semSistema.isConnected());
    // The run without GNOME must come first: the peer stays on the session bus once it is added.
    for (const bool comGnome : {false, true}) {
        SCOPED_TRACE(comGnome);
        if (comGnome) pares->sessaoGnome(conectar(sessao));
        // Built directly and not through adaptador(), which would connect to the fixture's working
        // system bus and keep one adapter for both turns.
        EnergiaLinux energiaSemSistema(conectar(sessao), semSistema, curtas());
        Ouvido ouvido;
        ouvido.id = energiaSemSistema.criarAsseracao(mac, 255, "Nembra", [&](std::uint32_t, const Energia::Veredito& v) {
            ouvido.vereditos.push_back(v);
        });
        const Energia::Veredito v = veredito(ouvido);
        EXPECT_EQ(v.codigo, comGnome ? Energia::criada : Energia::semServico) << v.via;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("energia-sem-sistema"));
}

// Released while PowerDevil has yet to enforce it: given back, and no verdict ever comes.
TEST_F(EnergiaLinuxTest, AReleaseWhileWaitingForTheDesktopGivesItBack) {
    PowerDevilDeTeste* pd = pares->powerDevil(conectar(sessao));
    // Leaves 400 ms between the accepted request and its showing in PowerDevil's state, and the
    // release has to fall into that gap.
    pd->atraso = 400;
    const auto ouvido = pedir(tela);
    // Waits for the request to be logged by the peer, so that there is something to give back: the
    // release must name cookie 1, the one PowerDevil handed out.
    ASSERT_TRUE(esperarAte([&] { return !pares->registro.linhas().empty(); }));
    adaptador().liberarAsseracao(ouvido->id);
    EXPECT_EQ(linhasDe("powerdevil.", {pdAdd5, "powerdevil.ReleaseInhibition 1"}),
              (std::vector<std::string>{pdAdd5, "powerdevil.ReleaseInhibition 1"}));
    // Longer than the 400 ms delay, so the late enforcement would have happened by now and brought
    // a verdict or left an inhibition behind.
    rodarLaco(600);
    EXPECT_TRUE(ouvido->vereditos.empty());
    EXPECT_TRUE(pd->inibicoes()->todas().empty());
}

TEST_F(EnergiaLinuxTest, AHungServiceFreezesNothingAndTheNextRouteHolds) {
    pares->powerDevil(conectar(sessao))->resposta = Resposta::calar;
    pares->logind(conectar(sistema));
    EnergiaLinux::Opcoes opcoes = curtas();
    // PowerDevil never answers here, so this is the time the adapter spends on it before it moves
    // on to logind.
    opcoes.espera = 200ms;
    adaptador(opcoes);
    QElapsedTimer relogio;
    relogio.start();
    const auto ouvido = pedir(tela);
    // The limit lies under the 200 ms wait: a call that blocked until PowerDevil's timeout would
    // take at least that long and fail.
    EXPECT_LT(relogio.elapsed(), 150) << "the call waited for the bus";
    int tiques = 0;
    // The timer ticks only while the event loop runs. Over 200 ms at 10 ms a tick there is room
    // for about 20, so asking for more than 3 tells a frozen loop from a slow machine.
    QTimer tique;
    QObject::connect(&tique, &QTimer::timeout, [&] { ++tiques; });
    tique.start(10);
    const Energia::Veredito v = veredito(*ouvido);
    EXPECT_GT(tiques, 3);
    EXPECT_EQ(v.codigo, Energia::criada);
    EXPECT_EQ(v.via, "logind idle+sleep, conferido");
}

TEST_F(EnergiaLinuxTest, ASwitchThroughTheLockCreatesBeforeItReleases) {
    DiarioCapturado diario;
    LogindDeTeste* logind = pares->logind(conectar(sistema));
    // The lock gets an adapter of its own through a shared pointer; the fixture's adapter is never
    // built in this test.
    lumora::Trava trava(std::make_shared<EnergiaLinux>(conectar(sessao), conectar(sistema), curtas()));
    int mudancas = 0;
    trava.aoMudar([&] { ++mudancas; });

    // An empty answer means "not known yet": the verdict comes later through the event loop, and
    // until then modoAtual() keeps reporting what really holds.
    EXPECT_EQ(trava.aplicar(lumora::Modo::telaAcesa), std::nullopt);
    EXPECT_EQ(trava.modoAtual(), std::nullopt) << "held before logind listed it";
    ASSERT_TRUE(esperarAte([&] { return trava.modoAtual() == lumora::Modo::telaAcesa; }));
    EXPECT_EQ(trava.resultado(), true);
    EXPECT_EQ(trava.aplicar(lumora::Modo::macLigado), std::nullopt);
    EXPECT_EQ(trava.modoAtual(), lumora::Modo::telaAcesa) << "the old one goes only once the new one holds";
    ASSERT_TRUE(esperarAte([&] { return trava.modoAtual() == lumora::Modo::macLigado; }));
    // One notice for each mode that came to hold; the two requests themselves raise none.
    EXPECT_EQ(mudancas, 2);
    // The old lock's closing reaches logind a little later, hence the wait. Only "sleep" may
    // remain; an "idle:sleep" in the list would be the first mode's lock still open.
    EXPECT_TRUE(esperarAte([&] { return logind->seguras() == std::vector<std::string>{"sleep"}; }));
    EXPECT_EQ(diario.mensagens(),
              (std::vector<std::string>{"trava: telaAcesa", "trava: por logind idle+sleep, conferido", "trava: macLigado",
                                        "trava: por logind sleep, conferido"}));

    // Letting go has no verdict to wait for, so the answer is there at once, unlike in the two
    // calls above.
    EXPECT_EQ(trava.aplicar(std::nullopt), true);
    EXPECT_TRUE(esperarAte([&] { return logind->seguras().empty(); }));
}

TEST_F(EnergiaLinuxTest, TheAdapterReleasesWhatIsLeftWhenItGoes) {
    pares->protetorDeTela(conectar(sessao));
    LogindDeTeste* logind = pares->logind(conectar(sistema));
    SessaoGnomeDeTeste* gnome = nullptr;
    const auto naTela = pedir(tela);
    ASSERT_EQ(veredito(*naTela).codigo, Energia::criada);
    // Added only after the screen's assertion holds, so that one went through the screen saver and
    // logind while the next goes to gnome-session. The adapter then has holds on three services to
    // give back.
    gnome = pares->sessaoGnome(conectar(sessao));
    const auto noSistema = pedir(mac);
    ASSERT_EQ(veredito(*noSistema).codigo, Energia::criada);
    ASSERT_EQ(gnome->inibicoes()->todas().size(), 1u);
    // Destroyed with neither assertion released, so the releases checked below can come only from
    // the adapter's own end.
    energia.reset();
    EXPECT_TRUE(logind->fechada(0, 5s));
    EXPECT_EQ(linhasDe("screensaver.", {ssInhibit, "screensaver.UnInhibit 0"}),
              (std::vector<std::string>{ssInhibit, "screensaver.UnInhibit 0"}));
    EXPECT_TRUE(esperarAte([&] { return gnome->inibicoes()->todas().empty(); }));
}

// The portal, from a sandbox.
using PortalLinux = EnergiaNoBarramento;

TEST_F(PortalLinux, EachRequestGetsTheReasonAndAFreshToken) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    adaptador(naCaixaDeAreia());
    const auto primeira = pedir(tela);
    const auto segunda = pedir(tela);
    EXPECT_NE(primeira->id, 0u);
    EXPECT_NE(primeira->id, segunda->id);
    ASSERT_EQ(veredito(*primeira).codigo, Energia::criada);
    ASSERT_EQ(veredito(*segunda).codigo, Energia::criada);
    const auto pedidos = portal->pedidos();
    ASSERT_EQ(pedidos.size(), 2u);
    // Two requests alike in type and reason must still differ in their token, or their answers
    // couldn't be told apart.
    EXPECT_NE(pedidos[0].ficha, pedidos[1].ficha);
    EXPECT_EQ(pedidos[0].opcoes.value("reason").toString(), "Nembra");
    adaptador().liberarAsseracao(primeira->id);
    adaptador().liberarAsseracao(primeira->id);  // already released: nothing more
    // The exact list matters: the second release of the same id must not have closed the other
    // request.
    EXPECT_TRUE(esperarAte([&] { return portal->abertos() == std::vector<QString>{pedidos[1].caminho}; }));
}

TEST_F(PortalLinux, ARefusalAfterTheWaitIsTheLossOfWhatHeld) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    portal->aceitas = 8;
    // With a portal wait of 100 ms, silence counts as a hold at about 100 ms, and the refusal at
    // 600 ms takes it away. The adapter asks again, and the same happens once more: held, then
    // lost for good. That makes three verdicts from two requests.
    portal->atrasoDoVeredito = 600;
    adaptador(naCaixaDeAreia(100ms));
    const auto ouvido = pedir(tela);
    EXPECT_EQ(veredito(*ouvido).codigo, Energia::criada);
    // The hold rests on the request staying open, so the adapter must not have closed it when it
    // took silence for a yes.
    EXPECT_EQ(portal->abertos().size(), 1u);

    // Asked once more, held by the portal's silence again, and lost again for good.
    EXPECT_EQ(veredito(*ouvido, 2).codigo, Energia::criada);
    const Energia::Veredito perda = veredito(*ouvido, 3);
    EXPECT_EQ(perda.codigo, Energia::recusada);
    EXPECT_EQ(perda.via, "portal 12: lost, resposta 2");
    EXPECT_TRUE(esperarAte([&] { return portal->abertos().empty(); }));
    EXPECT_EQ(portal->pedidos().size(), 2u);
}

TEST_F(PortalLinux, OnlyThePortalThatMadeTheRequestSpeaksForIt) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    // The real portal stays silent, so the forged signal is the only answer on the bus. If it is
    // ignored, the 500 ms run out and the request counts as held.
    portal->daVeredito = false;
    adaptador(naCaixaDeAreia(500ms));
    const auto ouvido = pedir(mac);
    // The signal has to name the request's path, which is known only once the portal has the
    // request.
    ASSERT_TRUE(esperarAte([&] { return portal->abertos().size() == 1; }));
    // Another peer on the bus says "refused" in the portal's place.
    QDBusMessage falso = QDBusMessage::createSignal(portal->pedidos()[0].caminho, "org.freedesktop.portal.Request",
                                                    "Response");
    // Path, interface, member and the refusal code 2 are those of a real answer; the sender is the
    // only thing that differs, and so the only ground for ignoring it.
    falso << 2u << QVariantMap{};
    QDBusConnection outro = conectar(sessao);
    outro.send(falso);
    EXPECT_EQ(veredito(*ouvido).codigo, Energia::criada);
    EXPECT_EQ(veredito(*ouvido).via, "portal 4, sem conferência");
    rodarLaco(100);
    EXPECT_EQ(ouvido->vereditos.size(), 1u);
}

TEST_F(PortalLinux, AReleaseWhileAskingGivesBackWhatArrivesLater) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    // The portal notes the request at once but holds its reply back for 300 ms, so the release
    // below falls while the adapter still has no handle.
    portal->atrasoDoPedido = 300;
    adaptador(naCaixaDeAreia());
    const auto ouvido = pedir(tela);
    ASSERT_TRUE(esperarAte([&] { return portal->pedidos().size() == 1; }));
    adaptador().liberarAsseracao(ouvido->id);
    // The handle comes after we stopped wanting it: it is closed as soon as it is in.
    const std::string fechar = "portal.Close " + portal->pedidos()[0].caminho.toStdString();
    EXPECT_TRUE(esperarAte([&] {
        const auto l = pares->registro.linhas();
        // The log must not be empty before its last line is read, and that last line has to be the
        // closing of this very request.
        return !l.empty() && l.back() == fechar;
    }));
    EXPECT_TRUE(portal->abertos().empty());
    rodarLaco(100);
    EXPECT_TRUE(ouvido->vereditos.empty());
}

TEST_F(PortalLinux, QuittingWhileAskingClosesTheRequestAnyway) {
    PortalDeTeste* portal = pares->portal(conectar(sessao));
    portal->atrasoDoPedido = 300;
    adaptador(naCaixaDeAreia());
    const auto ouvido = pedir(tela);
    // The request is open at the portal while its reply is still held back, so the adapter is
    // destroyed with the call unanswered.
    ASSERT_TRUE(esperarAte([&] { return portal->abertos().size() == 1; }));
    // Released and gone before the portal's answer is read: nobody here will ever read it.
    adaptador().liberarAsseracao(ouvido->id);
    energia.reset();
    EXPECT_TRUE(esperarAte([&] { return portal->abertos().empty(); }));
}

}  // namespace
