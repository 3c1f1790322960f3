// SPDX-License-Identifier: GPL-3.0-or-later
// The session's copies on a private bus, seen from one process with several connections: the
// name without a queue, its owner as the bus daemon knows it, the reopening call, and waits that
// the bus and signals wake.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <memory>

#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"
#include "plataforma/linux/sessao/copias_no_barramento.hpp"
#include "plataforma/linux/sessao/sinais_de_termino.hpp"
#include "tests/support/barramento_privado.hpp"

using plataforma::CopiasDaSessao;
using plataforma::CopiasNoBarramento;
using plataforma::DonoDoNome;

namespace {

const QString nome = QStringLiteral("com.sorvane.teste.copias");

class CopiasNoBarramentoPrivado : public ::testing::Test {
protected:
    BarramentoPrivado barramento;
    // Names of the connections opened through conectar(), kept so that TearDown can close each of
    // them.
    std::vector<QString> conexoes;

    // Qt keeps connections by name for the whole process, and asking for a name already in use
    // gives back the old connection. The counter is static and runs on across tests, so "nova"
    // becomes "nova-3" once and no test meets another's connection.
    QDBusConnection conectar(const QString& qual) {
        static int vez = 0;
        conexoes.push_back(QStringLiteral("%1-%2").arg(qual).arg(++vez));
        return barramento.conectar(conexoes.back());
    }
    // Runs before the fixture's members are destroyed, so the connections are closed while the
    // private bus is still there.
    void TearDown() override {
        for (const auto& c : conexoes) QDBusConnection::disconnectFromBus(c);
    }
};

}  // namespace

TEST_F(CopiasNoBarramentoPrivado, TheFirstToAskOwnsTheNameForGoodAndTheOthersSeeItsProcess) {
    QDBusConnection primeira = conectar("primeira");
    QDBusConnection segunda = conectar("segunda");
    CopiasNoBarramento a(primeira, nome);
    CopiasNoBarramento b(segunda, nome);
    EXPECT_EQ(a.pedirNome(), CopiasDaSessao::Pedido::nosso);
    EXPECT_EQ(b.pedirNome(), CopiasDaSessao::Pedido::deOutro);
    // Asking again for a name already held still answers `nosso`, so a repeated request does no
    // harm.
    EXPECT_EQ(a.pedirNome(), CopiasDaSessao::Pedido::nosso);
    // Nobody is queued behind the owner, and nobody can take the name over.
    EXPECT_EQ(segunda.interface()->registerService(nome, QDBusConnectionInterface::ReplaceExistingService).value(),
              QDBusConnectionInterface::ServiceNotRegistered);
    // The owner is compared by the unique name of its connection, since both connections belong to
    // one process and a pid could not tell them apart.
    EXPECT_EQ(segunda.interface()->serviceOwner(nome).value(), primeira.baseService());

    const auto dono = b.dono();
    ASSERT_NE(dono, nullptr);
    EXPECT_EQ(dono->processo(), static_cast<std::int32_t>(::getpid()));
    // The test program lies in no bundle.
    EXPECT_FALSE(dono->pacote().has_value());
    EXPECT_FALSE(dono->identificador().has_value());
    EXPECT_FALSE(dono->soltou());
    EXPECT_EQ(a.dono()->processo(), static_cast<std::int32_t>(::getpid()));

    // A name without an owner gives a null pointer, which callers must check before using the
    // result.
    CopiasNoBarramento semNinguem(conectar("terceira"), QStringLiteral("com.sorvane.teste.ninguem"));
    EXPECT_EQ(semNinguem.dono(), nullptr);
}

TEST_F(CopiasNoBarramentoPrivado, AWaitEndsWhenTheOwnerLetsGoNotAtItsDeadline) {
    QDBusConnection velha = conectar("velha");
    ASSERT_TRUE(velha.interface()->registerService(nome).isValid());
    CopiasNoBarramento nova(conectar("nova"), nome);
    ASSERT_EQ(nova.pedirNome(), CopiasDaSessao::Pedido::deOutro);
    const auto dono = nova.dono();
    ASSERT_NE(dono, nullptr);

    // The timer fires from the event loop that esperar() runs, so the name is let go while the
    // wait is under way.
    QTimer::singleShot(200, [&] { velha.interface()->unregisterService(nome); });
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_TRUE(nova.esperar([&] { return dono->soltou(); }, 60));
    EXPECT_TRUE(dono->soltou());
    // The release comes after 200 ms and the wait may last 60 seconds; ending in under 30 shows
    // that the change of owner woke it and not the deadline.
    EXPECT_LT(relogio.elapsed(), 30000);
    // Being told that the owner let go does not give the name to the waiting copy: it has to ask
    // again.
    EXPECT_EQ(nova.pedirNome(), CopiasDaSessao::Pedido::nosso);
    // A wait for what already holds does not wait.
    EXPECT_TRUE(nova.esperar([] { return true; }, 60));
}

TEST_F(CopiasNoBarramentoPrivado, TheOwnerIsAskedToReopenAndItsAnswerWakesTheWait) {
    QDBusConnection daCopia = conectar("copia");
    plataforma::AplicativoFreedesktop objeto(daCopia, nome);
    int reaberturas = 0;
    objeto.aoReabrir([&] { ++reaberturas; });
    // It shares its connection with the reopening object, so the owner of the name is also the one
    // that answers the call.
    CopiasNoBarramento rodando(daCopia, nome);
    ASSERT_EQ(rodando.pedirNome(), CopiasDaSessao::Pedido::nosso);

    CopiasNoBarramento nova(conectar("nova"), nome);
    ASSERT_EQ(nova.pedirNome(), CopiasDaSessao::Pedido::deOutro);
    auto dono = nova.dono();
    ASSERT_NE(dono, nullptr);
    // Until a request has been sent and answered, the state is `semResposta`.
    EXPECT_EQ(dono->reabertura(), DonoDoNome::Reabertura::semResposta);
    // The request returns without its answer. Caller and owner live on one thread here, so the
    // event loop run by the wait below has to deliver both the call and the reply.
    dono->pedirReabertura();
    EXPECT_TRUE(nova.esperar([&] { return dono->reabertura() != DonoDoNome::Reabertura::semResposta; }, 60));
    EXPECT_EQ(dono->reabertura(), DonoDoNome::Reabertura::atendida);
    EXPECT_EQ(reaberturas, 1);

    // An owner with nothing at the path refuses.
    CopiasNoBarramento outra(conectar("outra"), QStringLiteral("com.sorvane.teste.mudo"));
    // This connection owns the name but exports no object, so the call comes back as an error.
    // That counts as an answer, `recusada`, and ends the wait just as a success does.
    QDBusConnection muda = conectar("muda");
    ASSERT_TRUE(muda.interface()->registerService(QStringLiteral("com.sorvane.teste.mudo")).isValid());
    auto mudo = outra.dono();
    ASSERT_NE(mudo, nullptr);
    mudo->pedirReabertura();
    EXPECT_TRUE(outra.esperar([&] { return mudo->reabertura() != DonoDoNome::Reabertura::semResposta; }, 60));
    EXPECT_EQ(mudo->reabertura(), DonoDoNome::Reabertura::recusada);
}

TEST_F(CopiasNoBarramentoPrivado, ASignalToQuitEndsAWaitAtOnceAndEveryLaterOne) {
    QDBusConnection velha = conectar("velha");
    ASSERT_TRUE(velha.interface()->registerService(nome).isValid());
    CopiasNoBarramento nova(conectar("nova"), nome);
    // Must exist before the signal is raised: SIGTERM's default action would end the whole test
    // program.
    plataforma::SinaisDeTermino sinais([&nova](int) { nova.interromper(); });
    const auto dono = nova.dono();
    ASSERT_NE(dono, nullptr);

    QTimer::singleShot(100, [] { ::raise(SIGTERM); });
    QElapsedTimer relogio;
    relogio.start();
    // The old owner never lets go, so the condition stays false and the result tells an
    // interrupted wait from a fulfilled one.
    EXPECT_FALSE(nova.esperar([&] { return dono->soltou(); }, 60));
    EXPECT_LT(relogio.elapsed(), 30000);
    // The interruption is not used up by the first wait; no second signal is sent before this one.
    EXPECT_FALSE(nova.esperar([] { return false; }, 60));
}

TEST(CopiasNoBarramento, WithoutABusThereIsNothingToArbitrate) {
    // Nothing listens at this path, so the connection is never established; the result must be
    // `semBarramento`, not `deOutro`, which would mean that a real owner exists.
    CopiasNoBarramento semBarramento(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "sem-copias"), nome);
    EXPECT_EQ(semBarramento.pedirNome(), CopiasDaSessao::Pedido::semBarramento);
    EXPECT_EQ(semBarramento.dono(), nullptr);
    // Even a failed connection stays registered in Qt under its name until it is removed.
    QDBusConnection::disconnectFromBus("sem-copias");
}
