// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "sorvkit/abrir_com_mac.hpp"
#include "sorvkit/diario.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/servico_de_login_na_memoria.hpp"

using Estado = plataforma::ServicoDeLogin::Estado;
namespace AbrirComMac = sorvkit::AbrirComMac;

// The switch does not simply invert ligado. With precisaAprovar the state reads as off, yet
// alternar has to call desregistrar, because an entry waiting for approval is already registered.
TEST(AbrirComMac, EachStatusReadsAsOnOffOrWaiting) {
    struct Caso {
        Estado estado;
        bool ligado, precisaAprovar;
        const char* alternarChama;
    };
    for (const Caso c : {Caso{Estado::naoRegistrado, false, false, "registrar"},
                         Caso{Estado::habilitado, true, false, "desregistrar"},
                         Caso{Estado::precisaAprovar, false, true, "desregistrar"},
                         Caso{Estado::naoEncontrado, false, false, "registrar"}}) {
        // A new service for each case starts with no recorded calls, so the check on chamadas sees
        // this case alone.
        ServicoDeLoginNaMemoria servico;
        servico.atual = c.estado;
        // Both readings come before alternar, which may change the state they report.
        EXPECT_EQ(AbrirComMac::ligado(servico), c.ligado) << static_cast<int>(c.estado);
        EXPECT_EQ(AbrirComMac::precisaAprovar(servico), c.precisaAprovar) << static_cast<int>(c.estado);
        AbrirComMac::alternar(servico);
        // Comparing the whole list also fails on a second call, or on one recorded by the two
        // readings above.
        EXPECT_EQ(servico.chamadas, std::vector<std::string>{c.alternarChama}) << static_cast<int>(c.estado);
    }
}

TEST(AbrirComMac, TwoSwitchesFromOffEndOffUnlessApprovalWasAsked) {
    ServicoDeLoginNaMemoria servico;
    AbrirComMac::alternar(servico);
    EXPECT_TRUE(AbrirComMac::ligado(servico));
    AbrirComMac::alternar(servico);
    EXPECT_FALSE(AbrirComMac::ligado(servico));

    // Waiting for approval is still registered: the second switch takes it away again.
    servico.pedeAprovacao = true;
    // The service is off again here, so this switch registers, and pedeAprovacao makes it end in
    // precisaAprovar instead of habilitado.
    AbrirComMac::alternar(servico);
    EXPECT_TRUE(AbrirComMac::precisaAprovar(servico));
    EXPECT_FALSE(AbrirComMac::ligado(servico));
    AbrirComMac::alternar(servico);
    // ligado is false both while waiting and when unregistered, so only the state itself shows
    // that the entry is gone.
    EXPECT_EQ(servico.estado(), Estado::naoRegistrado);
}

TEST(AbrirComMac, ARefusalIsLoggedOnceAndTheStateStays) {
    DiarioCapturado diario;
    ServicoDeLoginNaMemoria servico;
    servico.atual = Estado::naoEncontrado;
    servico.erro = "/home/u/.config/autostart: Permission denied";
    AbrirComMac::alternar(servico);

    EXPECT_FALSE(AbrirComMac::ligado(servico));
    EXPECT_EQ(servico.chamadas, std::vector<std::string>{"registrar"});
    const auto linhas = diario.linhas();
    // Stops the test here on an empty list, since linhas[0] is read below.
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0].mensagem, "abrir com o Mac: /home/u/.config/autostart: Permission denied");
    EXPECT_EQ(linhas[0].nivel, plataforma::NivelDoDiario::erro);
    EXPECT_EQ(linhas[0].categoria, "sorvkit");
    EXPECT_EQ(linhas[0].subsistema, sorvkit::diario().subsistema());
}

TEST(AbrirComMac, ApprovalOpensTheSystemsPlaceAndChangesNothing) {
    ServicoDeLoginNaMemoria servico;
    servico.atual = Estado::precisaAprovar;
    AbrirComMac::abrirAjustes(servico);
    // Neither registrar nor desregistrar may appear, so approval stays pending.
    EXPECT_EQ(servico.chamadas, std::vector<std::string>{"abrirAjustes"});
    EXPECT_TRUE(AbrirComMac::precisaAprovar(servico));
}
