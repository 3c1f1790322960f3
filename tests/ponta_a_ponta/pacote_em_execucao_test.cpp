// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle, run as a separate process on private buses, with its own config and data
// folders: nothing of the user's session is touched.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/preferencias.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/app_de_prova.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

bool temInhibit(const std::vector<std::string>& linhas) {
    for (const auto& l : linhas) {
        if (l.rfind("gnome.Inhibit", 0) == 0) return true;
    }
    return false;
}
bool temClose(const std::vector<std::string>& linhas) {
    return !linhas.empty() && linhas.back().rfind("gnome.Uninhibit", 0) == 0;
}

}  // namespace

// A chosen app is running, so the bundle holds the machine awake from its first reading; a
// SIGTERM then ends it through the normal path, which lets go of the inhibition.
TEST(PacoteEmExecucao, SigtermReleasesTheLock) {
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const fs::path base = raiz.path().toStdString();
    BarramentoPrivado sessao, sistema;
    QProcessEnvironment ambiente = ambienteDoPacote(base, sessao, sistema);
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    AppDeProva app(base, "prova-nembra-pacote");
    ASSERT_TRUE(app.rodando());
    {
        lumora::Preferencias prefs = app.preferencias();
        prefs.avisar = false;
        prepararPreferencias(base, prefs);
    }

    Pares pares;
    pares.sessaoGnome(sessao.conectar("e2e-sessao-gnome"));

    QProcess nembra;
    nembra.setProcessEnvironment(ambiente);
    nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    nembra.start(NEMBRA_EXECUTAVEL, {});
    ASSERT_TRUE(nembra.waitForStarted());

    // Held once the copy says so on its control interface: the session manager's yes is only
    // the first half of it.
    const QDBusConnection olhar = sessao.conectar("e2e-olhar");
    auto acordado = [&] {
        QDBusMessage m = QDBusMessage::createMethodCall("com.sorvane.nembra", "/com/sorvane/nembra",
                                                        "org.freedesktop.DBus.Properties", "Get");
        m << "com.sorvane.nembra.Controle" << "Acordado";
        const QDBusMessage r = QDBusConnection(olhar).call(m, QDBus::Block, 1000);
        return !r.arguments().isEmpty() && r.arguments().first().value<QDBusVariant>().variant().toBool();
    };
    const bool segurou = pares.registro.esperar(temInhibit, 20s) && esperarAte(acordado, 20000);
    if (segurou) ::kill(static_cast<pid_t>(nembra.processId()), SIGTERM);
    const bool soltou = segurou && pares.registro.esperar(temClose, 10s);
    const bool terminou = nembra.waitForFinished(10000);
    if (!terminou) nembra.kill();
    app.parar();

    ASSERT_TRUE(segurou) << "no inhibition was asked for";
    EXPECT_TRUE(soltou) << "the inhibition was not released: " << ::testing::PrintToString(pares.registro.linhas());
    ASSERT_TRUE(terminou);
    EXPECT_EQ(nembra.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(nembra.exitCode(), 0);
}
