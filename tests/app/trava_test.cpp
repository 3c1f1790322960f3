// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/status/trava.hpp"
#include "tests/support/energia_gravada.hpp"
#include "tests/support/diario_capturado.hpp"

using lumora::Modo;
using lumora::Trava;
using plataforma::NivelDoDiario;

namespace {


// One call to aplicar: the mode asked for, with nullopt meaning let go, then the value it must
// return and the mode that must be held afterwards.
struct Passo {
    std::optional<Modo> pedido;
    std::int32_t resposta;  // what the system answers if this step creates an assertion
    bool resultado;
    std::optional<Modo> depois;
};

// A row runs its steps on one Trava and compares the full list of system calls and log lines at
// the end, so an extra call or a wrong order fails too.
struct Caso {
    const char* nome;
    std::vector<Passo> passos;
    std::vector<std::string> chamadas;
    std::vector<std::string> linhas;  // "P " for the default level, "E " for the error level
};

constexpr const char* tela = "criar PreventUserIdleDisplaySleep 255 Nembra";
constexpr const char* mac = "criar PreventUserIdleSystemSleep 255 Nembra";
// The value does not fit a signed 32-bit integer as written, so the cast wraps it: 0xE00002BC is
// 3758097084, and taking away 4294967296 leaves -536870212, the number the log lines show.
constexpr std::int32_t kIOReturnError = static_cast<std::int32_t>(0xE00002BC);

// The numbers after liberar follow the creation attempts, and a refused attempt uses one up. In
// the last row the first request is refused and the second is held, so the release names 2. In a
// switch the new assertion is created before the old one is released, leaving no gap between them.
const std::vector<Caso> casos = {
    {"NadaPresoNadaPedido", {{std::nullopt, 0, true, std::nullopt}}, {}, {}},
    {"MesmoModoDuasVezes",
     {{Modo::telaAcesa, 0, true, Modo::telaAcesa}, {Modo::telaAcesa, 0, true, Modo::telaAcesa}},
     {tela},
     {"P trava: telaAcesa"}},
    {"TrocaCriaAntesDeSoltar",
     {{Modo::telaAcesa, 0, true, Modo::telaAcesa}, {Modo::macLigado, 0, true, Modo::macLigado}},
     {tela, mac, "liberar 1"},
     {"P trava: telaAcesa", "P trava: macLigado"}},
    {"SoltarUmaVez",
     {{Modo::macLigado, 0, true, Modo::macLigado},
      {std::nullopt, 0, true, std::nullopt},
      {std::nullopt, 0, true, std::nullopt}},
     {mac, "liberar 1"},
     {"P trava: macLigado", "P trava: solta"}},
    {"RecusaComTravaPresaSoltaAVelha",
     {{Modo::telaAcesa, 0, true, Modo::telaAcesa}, {Modo::macLigado, kIOReturnError, false, std::nullopt},
      {std::nullopt, 0, true, std::nullopt}},
     {tela, mac, "liberar 1"},
     {"P trava: telaAcesa", "E trava recusada pelo macOS: -536870212"}},
    {"RecusaSemNadaPresoNaoSoltaNada",
     {{Modo::telaAcesa, 5, false, std::nullopt}, {std::nullopt, 0, true, std::nullopt}},
     {tela},
     {"E trava recusada pelo macOS: 5"}},
    {"DepoisDaRecusaTentaDeNovo",
     {{Modo::telaAcesa, -1, false, std::nullopt}, {Modo::telaAcesa, 0, true, Modo::telaAcesa},
      {std::nullopt, 0, true, std::nullopt}},
     {tela, tela, "liberar 2"},
     {"E trava recusada pelo macOS: -1", "P trava: telaAcesa", "P trava: solta"}},
};

// GoogleTest finds this by argument lookup and prints the case by name instead of dumping its
// bytes.
void PrintTo(const Caso& caso, std::ostream* os) { *os << caso.nome; }

class TravaCasos : public testing::TestWithParam<Caso> {};

// Here the system answers inside the call, so aplicar returns a definite true or false at every
// step, and the aoMudar callback must stay silent.
TEST_P(TravaCasos, ChamadasResultadosELinhas) {
    const Caso& caso = GetParam();
    DiarioCapturado diario;
    auto energia = std::make_shared<EnergiaGravada>();
    Trava trava(energia);
    EXPECT_EQ(trava.modoAtual(), std::nullopt);
    trava.aoMudar([] { ADD_FAILURE() << "an answer given at once is aplicar's to report"; });

    for (std::size_t i = 0; i < caso.passos.size(); ++i) {
        const Passo& passo = caso.passos[i];
        // Replaces the queue instead of adding to it. A step that creates nothing leaves its
        // answer unused, and that answer must not reach the next step.
        energia->respostas = {passo.resposta};
        EXPECT_EQ(trava.aplicar(passo.pedido), std::optional(passo.resultado)) << "step " << i;
        EXPECT_EQ(trava.modoAtual(), passo.depois) << "step " << i;
    }

    EXPECT_EQ(energia->chamadas, caso.chamadas);
    std::vector<std::string> linhas;
    for (const auto& l : diario.linhas()) {
        EXPECT_EQ(l.subsistema, "com.sorvane.nembra");
        // The level is folded into a prefix so that one comparison covers both text and severity.
        linhas.push_back((l.nivel == NivelDoDiario::erro ? "E " : "P ") + l.mensagem);
    }
    EXPECT_EQ(linhas, caso.linhas);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, which is why the case names are written without spaces.
INSTANTIATE_TEST_SUITE_P(Trava, TravaCasos, testing::ValuesIn(casos),
                         [](const testing::TestParamInfo<Caso>& info) { return std::string(info.param.nome); });

// A system that answers later: nothing counts as held until it has said so.
class TravaAdiada : public testing::Test {
protected:
    // Runs after all members are built, so the callback is in place before any test makes a
    // request.
    TravaAdiada() {
        energia->adiar = true;
        trava.aoMudar([this] { ++mudancas; });
    }
    DiarioCapturado diario;
    std::shared_ptr<EnergiaGravada> energia = std::make_shared<EnergiaGravada>();
    // Declared after the log capture and the fake system, so it is built from a ready energia and
    // destroyed before either of them.
    Trava trava{energia};
    int mudancas = 0;
};

TEST_F(TravaAdiada, HeldOnlyOnceTheSystemSaysSo) {
    // An empty result means the system has not answered yet, which is neither success nor refusal.
    // Until then the mode shows up in modoPedido and not in modoAtual.
    EXPECT_EQ(trava.aplicar(Modo::telaAcesa), std::nullopt);
    EXPECT_EQ(trava.modoAtual(), std::nullopt);
    EXPECT_EQ(trava.modoPedido(), Modo::telaAcesa);
    // Asking again while the answer is pending asks nothing more.
    EXPECT_EQ(trava.aplicar(Modo::telaAcesa), std::nullopt);
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});

    ASSERT_TRUE(energia->responder(0, "portal 12"));
    EXPECT_EQ(trava.modoAtual(), Modo::telaAcesa);
    // The answer moves the mode from requested to held, so nothing is pending any more. The
    // callback runs once for that change.
    EXPECT_EQ(trava.modoPedido(), std::nullopt);
    EXPECT_EQ(trava.resultado(), true);
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(diario.mensagens(), (std::vector<std::string>{"trava: telaAcesa", "trava: por portal 12"}));
}

// The system let go and held it again by another way: the same mode, nothing to redraw, and the
// log names the new way.
TEST_F(TravaAdiada, HeldAgainByAnotherWayChangesNothingButTheLog) {
    trava.aplicar(Modo::telaAcesa);
    ASSERT_TRUE(energia->responder(0, "PowerDevil 4+1, conferido"));
    // Code 0 for an assertion already held means it still stands, only held by another means. The
    // mode does not change, so the count stays at 1 and only the log grows.
    energia->soltar(1, 0, "logind idle+sleep, conferido");
    EXPECT_EQ(trava.modoAtual(), Modo::telaAcesa);
    EXPECT_EQ(trava.resultado(), true);
    EXPECT_EQ(mudancas, 1);
    EXPECT_EQ(diario.mensagens(), (std::vector<std::string>{"trava: telaAcesa", "trava: por PowerDevil 4+1, conferido",
                                                            "trava: por logind idle+sleep, conferido"}));
}

TEST_F(TravaAdiada, ASwitchKeepsTheOldOneUntilTheNewOneIsAnswered) {
    trava.aplicar(Modo::telaAcesa);
    energia->responder(0);
    EXPECT_EQ(trava.aplicar(Modo::macLigado), std::nullopt);
    // While the switch waits, the screen mode is still held and nothing has been released, so the
    // machine is never left without an assertion.
    EXPECT_EQ(trava.modoAtual(), Modo::telaAcesa);
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, mac}));

    // Refused: the old one goes too, and the answer says so.
    energia->responder(5, "portal 4: resposta 2; logind idle: org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(trava.modoAtual(), std::nullopt);
    EXPECT_EQ(trava.resultado(), false);
    // Only the first assertion is released. The refused second one was never held, so there is no
    // "liberar 2".
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, mac, "liberar 1"}));
    // One change for the first hold and one for losing it. The pending switch in between did not
    // count.
    EXPECT_EQ(mudancas, 2);
    const auto linhas = diario.linhas();
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[1].mensagem, "trava recusada pelo macOS: 5");
    EXPECT_EQ(linhas[2].mensagem,
              "trava: tentou portal 4: resposta 2; logind idle: org.freedesktop.DBus.Error.AccessDenied");
    EXPECT_EQ(linhas[2].nivel, NivelDoDiario::erro);
}

TEST_F(TravaAdiada, WhatIsNoLongerWantedIsCancelledAndItsAnswerIgnored) {
    // Off while pending: the request is released and its late answer changes nothing.
    trava.aplicar(Modo::telaAcesa);
    // Letting go needs no answer from the system, so the result is true at once even though the
    // request was still pending.
    EXPECT_EQ(trava.aplicar(std::nullopt), true);
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1"}));
    // The fake finds no pending request to answer, because the release withdrew it.
    EXPECT_FALSE(energia->responder(0));

    // Back to the held mode while a switch is pending: the switch is dropped.
    trava.aplicar(Modo::macLigado);
    energia->responder(0);
    trava.aplicar(Modo::telaAcesa);
    // The mode asked for is already held, so this succeeds at once and only the pending switch is
    // cancelled. Creations so far are 1, 2 and 3, and the release names 3, leaving number 2 in
    // place.
    EXPECT_EQ(trava.aplicar(Modo::macLigado), true);
    EXPECT_EQ(trava.modoAtual(), Modo::macLigado);
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1", mac, tela, "liberar 3"}));
    // The only change reported is the one granted request. Cancelling pending requests never
    // altered what was held.
    EXPECT_EQ(mudancas, 1);
}

TEST_F(TravaAdiada, TheSystemLettingGoLaterIsARefusalThen) {
    trava.aplicar(Modo::telaAcesa);
    energia->responder(0);
    // An error for an assertion that was already granted: the hold is lost without any call to
    // aplicar, so the callback is the only way to hear of it.
    energia->soltar(1, kIOReturnError);
    EXPECT_EQ(trava.modoAtual(), std::nullopt);
    EXPECT_EQ(trava.resultado(), false);
    EXPECT_EQ(mudancas, 2);
    EXPECT_EQ(diario.mensagens().back(), "trava recusada pelo macOS: -536870212");
    // The next request tries again.
    EXPECT_EQ(trava.aplicar(Modo::telaAcesa), std::nullopt);
    // No release appears between the two creations, because the system had already dropped the
    // first assertion itself.
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, tela}));
}

}  // namespace
