// SPDX-License-Identifier: GPL-3.0-or-later
// The battery guard through the controller and the real adapters: the power supplies of a
// fixture /sys tree (whose kernel events the test fires, as no kernel writes there), the lock
// held through gnome-session's stand-in and counted once it says so, and the notices posted to a
// notification server on a private bus.
#include <gtest/gtest.h>

#include <chrono>

#include "app/controller/app_delegate.hpp"
#include "app/linha_de_comando/controle_do_app.hpp"
#include "core/juiz.hpp"
#include "plataforma/item_de_status.hpp"
#include "plataforma/linux/avisos/centro_de_avisos_freedesktop.hpp"
#include "plataforma/linux/dispositivos/fontes_de_energia_linux.hpp"
#include "plataforma/linux/dispositivos/telas_linux.hpp"
#include "plataforma/linux/energia/energia_linux.hpp"
#include "plataforma/relogio.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/eventos_de_teste.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/sensores_na_memoria.hpp"
#include "tests/support/servidor_de_avisos.hpp"
#include "tests/support/sysfs_de_teste.hpp"
#include "tests/support/textos_de_teste.hpp"

using namespace std::chrono_literals;
using namespace lumora;

namespace {

// A match counts only at position 0, since rfind with a start of 0 looks nowhere else; the bool
// adds 0 or 1. The trailing space callers put in "gnome.Inhibit " ends the word there, so a longer
// name with the same beginning would not count.
int contar(const std::vector<std::string>& linhas, const std::string& comeco) {
    int n = 0;
    for (const auto& l : linhas) n += l.rfind(comeco, 0) == 0;
    return n;
}

// A test changes the battery in two steps: it writes the files under sys, then fires energia, the
// trigger shared with the adapter that reads them. The results are read at the far ends, in the
// log kept by pares and the notices kept by servidor, so they arrive through the event loop and
// have to be waited for.
class GuardaDaBateria : public ::testing::Test {
protected:
    void SetUp() override {
        escreverFonte(sys, "BAT0", "Battery");
        // The adapter starts offline, so the tomada trigger saved below gives no reason to hold
        // until a test writes 1 to its online file.
        escreverFonte(sys, "AC", "Mains", std::nullopt, "0");
        carga(30);
        sys.pasta("class/drm");
        pares.sessaoGnome(sessao.conectar("guarda-gnome"));
        ASSERT_TRUE(servidor.abrir());

        Preferencias p;
        p.gatilhos = {Gatilho::tomada};
        p.bateriaMinima = 10;
        // Saved before the delegate is built on the same defaults, so it launches with the trigger
        // and the minimum of 10 already set, and the first charge of 30 is well above it.
        p.save(defaults);

        Servicos s;
        s.relogio = std::make_shared<plataforma::RelogioDoSistema>();
        plataforma::EnergiaLinux::Opcoes opcoes;
        opcoes.espera = 2s;
        opcoes.esperaDaConferencia = 5s;
        s.energia = std::make_shared<plataforma::EnergiaLinux>(sessao.conectar("guarda-nembra"),
                                                               sistema.conectar("guarda-nembra-sistema"), opcoes);
        // The fixture keeps its own handle to energia, which is how mudou() can still fire the
        // adapter's events after the adapter has been moved into the delegate.
        s.fontesDeEnergia =
            std::make_shared<plataforma::FontesDeEnergiaLinux>(sys.raiz(), std::make_unique<EventosDeTeste>(energia));
        s.telas = std::make_shared<plataforma::TelasLinux>(sys.raiz(), std::make_unique<EventosDeTeste>(drm));
        s.espaco = std::make_shared<EspacoNaMemoria>();
        // No status item: the lock and the notices are what this looks at.
        s.criarItem = [] { return std::unique_ptr<plataforma::ItemDeStatus>(); };
        s.identificador = "com.sorvane.nembra";
        s.textos = std::make_shared<TextosDeTeste>();
        s.hora = std::make_shared<HoraDeTeste>();
        const QDBusConnection avisos = sessao.conectar("guarda-avisos");
        // The connection is captured by value because the factory may be called after SetUp has
        // returned and its local is gone.
        s.criarCentroDeAvisos = [avisos] {
            return std::make_shared<plataforma::CentroDeAvisosFreedesktop>(avisos, QStringLiteral("Nembra"), QString(),
                                                                            QStringLiteral("com.sorvane.nembra"));
        };
        app = std::make_unique<AppDelegate>(defaults, std::move(s));
        app->applicationDidFinishLaunching();
    }

    // This only rewrites the file; a test calls mudou() afterwards to announce the new reading.
    void carga(int percentual) const { sys.escrever("class/power_supply/BAT0/capacity", std::to_string(percentual) + "\n"); }
    // The kernel's change event for the supplies, after the files say what changed.
    void mudou() const { energia->disparar(); }
    // A chosen mode is not enough: a request that failed also has to count as not holding.
    bool segura() const { return app->trava.modoAtual().has_value() && !app->falhou; }
    std::vector<QString> titulos() const {
        std::vector<QString> t;
        for (const auto& n : servidor.notificacoes()) t.push_back(n.titulo);
        return t;
    }

    // Declaration order matters: servidor connects through sessao in its initializer, so the bus
    // has to be built first.
    BarramentoPrivado sessao;
    BarramentoPrivado sistema;
    Pares pares;
    ServidorDeAvisos servidor{sessao.conectar("guarda-servidor")};
    ArvoreTemporaria sys;
    std::shared_ptr<DisparadorDeEventos> energia = std::make_shared<DisparadorDeEventos>();
    std::shared_ptr<DisparadorDeEventos> drm = std::make_shared<DisparadorDeEventos>();
    DefaultsNaMemoria defaults{{{"boasVindasVista", Valor(true)}}, "com.sorvane.nembra"};
    // Declared last so that it is destroyed first, while the defaults, the buses and the fixture
    // tree it works with still exist.
    std::unique_ptr<AppDelegate> app;
};

}  // namespace

TEST_F(GuardaDaBateria, FallingTo9PercentStopsTheSessionWithItsNoticeAndNothingResumesUntilTheAdapter) {
    const auto pedidos = ControleDoApp::pedidos(*app);
    ASSERT_EQ(pedidos.ligar(0), std::nullopt);
    ASSERT_TRUE(esperarAte([&] { return segura(); }, 20000));
    // The log is cumulative, so this count of 1 is the baseline for the later checks: still 1
    // while the guard blocks, 2 once the adapter is back.
    ASSERT_EQ(contar(pares.registro.linhas(), "gnome.Inhibit "), 1);

    // Every step above the level holds on.
    for (int nivel : {25, 20, 15, 11}) {
        carga(nivel);
        mudou();
        // Gives the app time to act on the reading before the check; 11 is the closest step above
        // the minimum of 10.
        rodarLaco(50);
        EXPECT_TRUE(segura()) << nivel;
    }
    carga(9);
    mudou();
    ASSERT_TRUE(esperarAte([&] { return contar(pares.registro.linhas(), "gnome.Uninhibit") == 1; }, 20000));
    ASSERT_TRUE(esperarAte([&] { return !titulos().empty(); }, 20000));
    // Comparing the whole list also proves that there was exactly one notice.
    EXPECT_EQ(titulos(), std::vector<QString>{QStringLiteral("Nembra: desligado — bateria em 9%")});
    EXPECT_EQ(servidor.notificacoes().back().corpo, QStringLiteral("Nada vai manter o Mac acordado até o carregador voltar."));
    EXPECT_EQ(app->textoDoEstado(), QStringLiteral("Desligado pela bateria baixa"));
    EXPECT_TRUE(ControleDoApp::situacao(*app).bateriaBaixa);

    // Nothing resumes: not another reading, not a session, not a click, not a command.
    carga(8);
    mudou();
    EXPECT_EQ(pedidos.ligar(900), std::nullopt);  // taken; the bus tells the caller nothing holds
    app->clicou(std::nullopt);
    EXPECT_EQ(pedidos.segurar(":1.99", "make", ""), std::nullopt);
    // Releases under the same caller name that asked for the hold, so that request does not linger
    // into the adapter's return.
    pedidos.soltar(":1.99");
    // The checks below are for things that must not happen, so the loop runs first; otherwise they
    // could pass merely because a late call or notice had not arrived yet.
    rodarLaco(300);
    EXPECT_FALSE(app->trava.modoAtual().has_value());
    EXPECT_EQ(contar(pares.registro.linhas(), "gnome.Inhibit "), 1);
    EXPECT_EQ(servidor.notificacoes().size(), 1u);

    // The adapter is back: its own trigger holds, and says so.
    sys.escrever("class/power_supply/AC/online", "1\n");
    mudou();
    ASSERT_TRUE(esperarAte([&] { return contar(pares.registro.linhas(), "gnome.Inhibit ") == 2; }, 20000));
    ASSERT_TRUE(esperarAte([&] { return segura(); }, 20000));
    EXPECT_FALSE(app->estado.bateriaBaixa);
    // The reason matters as well as the lock: it shows that the trigger holds, and not the session
    // or the command refused above.
    EXPECT_EQ(Juiz::decidir(app->estado, app->agora()).motivo, Motivo::gatilho(Gatilho::tomada));
    ASSERT_TRUE(esperarAte([&] { return servidor.notificacoes().size() == 2; }, 20000));
    EXPECT_EQ(servidor.notificacoes().back().titulo, QStringLiteral("Nembra: ligado"));
}

TEST_F(GuardaDaBateria, OffByDefaultNothingStopsAtAnyCharge) {
    // SetUp saved a minimum of 10, so it is cleared here before the session starts; the charge of
    // 3 would otherwise end it.
    app->definirBateriaMinima(std::nullopt);
    ASSERT_EQ(ControleDoApp::pedidos(*app).ligar(0), std::nullopt);
    ASSERT_TRUE(esperarAte([&] { return segura(); }, 20000));
    carga(3);
    mudou();
    // Leaves time for a release or a notice to show up before their absence is checked.
    rodarLaco(300);
    EXPECT_TRUE(segura());
    EXPECT_EQ(contar(pares.registro.linhas(), "gnome.Uninhibit"), 0);
    EXPECT_TRUE(servidor.notificacoes().empty());
}
