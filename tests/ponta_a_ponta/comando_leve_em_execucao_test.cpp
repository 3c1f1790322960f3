// SPDX-License-Identifier: GPL-3.0-or-later
// The light command (nembra-comando, what /usr/bin/nembra leads to) against the real bundle on a
// private session bus, with the gnome-session stand-in holding the machine awake: it answers
// every verb exactly as the bundle's executable does, taking the fast way only where a running
// Nembra answers over the bus.
#include <gtest/gtest.h>
#include <signal.h>

#include <QDBusConnectionInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/rodar_programa.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const QString nome = QStringLiteral("com.sorvane.nembra");

using Saida = SaidaDoPrograma;

class ComandoLeve : public ::testing::Test {
protected:
    QTemporaryDir raiz;
    fs::path base{raiz.path().toStdString()};
    BarramentoPrivado sessao, sistema;
    QProcessEnvironment ambiente;
    Pares pares;
    SessaoGnomeDeTeste* sessaoGnome = nullptr;
    QDBusConnection prova{QString()};
    QProcess nembra;

    void SetUp() override {
        ambiente = ambienteDoPacote(base, sessao, sistema);
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        lumora::Preferencias prefs;
        prefs.avisar = false;
        prepararPreferencias(base, prefs);
        // Connection names are the process's own: each test's bus gets its own.
        sessaoGnome = pares.sessaoGnome(sessao.conectar("leve-sessao-gnome " + sessao.endereco()));
        prova = sessao.conectar("leve-prova " + sessao.endereco());
    }
    void TearDown() override {
        if (nembra.state() != QProcess::NotRunning) {
            nembra.terminate();
            if (!nembra.waitForFinished(20000)) nembra.kill();
            nembra.waitForFinished();
        }
        QDBusConnection::disconnectFromBus("leve-prova " + sessao.endereco());
    }

    bool rodando() { return prova.interface()->isServiceRegistered(nome).value(); }
    void abrir() {
        nembra.setProcessEnvironment(ambiente);
        nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        nembra.start(NEMBRA_EXECUTAVEL, {});
        ASSERT_TRUE(nembra.waitForStarted());
        ASSERT_TRUE(esperarAte([&] { return rodando(); }, 30000)) << "the copy never took its name";
    }
    Saida rodar(const char* programa, const QStringList& argumentos) {
        return rodarComSaida(ambiente, programa, argumentos);
    }
    Saida leve(const QStringList& argumentos) { return rodar(NEMBRA_COMANDO, argumentos); }
    Saida aplicativo(const QStringList& argumentos) { return rodar(NEMBRA_EXECUTAVEL, argumentos); }
    QJsonObject situacao() {
        const Saida s = aplicativo({"status", "--json"});
        EXPECT_EQ(s.codigo, 0) << s;
        return QJsonDocument::fromJson(s.saida.toUtf8()).object();
    }
    // The same verb through both programs, which must answer alike.
    void igual(const QStringList& argumentos) {
        SCOPED_TRACE(argumentos.join(' ').toStdString());
        const Saida l = leve(argumentos);
        const Saida a = aplicativo(argumentos);
        EXPECT_EQ(l, a);
        EXPECT_NE(l.codigo, -1);
    }
};

// Verbs that change nothing, and arguments refused before anything is sent.
const QStringList semEfeito[] = {{"status"},         {"status", "--json"}, {"status", "--waybar"},
                                 {"--help"},         {"help"},             {"--version"},
                                 {"frobnicate"},     {"on", "0s"},         {"on", "8d"},
                                 {"on", "15m", "x"}, {"watch", "--xml"},   {"off", "--json"}};

}  // namespace

TEST_F(ComandoLeve, AnswersAsTheApplicationWithACopyRunningAndWithNone) {
    for (const auto& argumentos : semEfeito) igual(argumentos);
    EXPECT_FALSE(rodando());  // asking started nothing
    abrir();
    for (const auto& argumentos : semEfeito) igual(argumentos);
}

TEST_F(ComandoLeve, EachRequestReachesTheRunningCopy) {
    abrir();
    const Saida ligar = leve({"on", "15m"});
    ASSERT_EQ(ligar, (Saida{0, "", ""}));
    QJsonObject s = situacao();
    EXPECT_TRUE(s["acordado"].toBool());
    EXPECT_EQ(s["motivo"].toString(), "manual");
    EXPECT_EQ(s["texto"].toString(), "Faltam 15 min");
    EXPECT_EQ(leve({"status"}), (Saida{0, "Faltam 15 min\n", ""}));

    ASSERT_EQ(leve({"off"}), (Saida{0, "", ""}));
    EXPECT_FALSE(situacao()["acordado"].toBool());
    ASSERT_EQ(leve({"toggle"}), (Saida{0, "", ""}));
    s = situacao();
    EXPECT_TRUE(s["acordado"].toBool());
    EXPECT_EQ(s["fim"].toDouble(), 0);
    ASSERT_EQ(leve({"toggle"}), (Saida{0, "", ""}));
    EXPECT_FALSE(situacao()["acordado"].toBool());
}

TEST_F(ComandoLeve, ALockTheSystemRefusesEndsWithTheCopysSentence) {
    sessaoGnome->resposta = Resposta::erro;
    abrir();
    EXPECT_EQ(leve({"on", "15m"}), (Saida{1, "", "nembra: Não consegui manter o Mac acordado\n"}));
    EXPECT_TRUE(situacao()["falhou"].toBool());
}

TEST_F(ComandoLeve, WithNoCopyARequestStartsOneAsTheApplicationDoes) {
    // The bus has no activation file here: the bundle is started detached and then asked.
    const Saida s = leve({"on", "15m"});
    EXPECT_EQ(s, (Saida{0, "", ""}));
    ASSERT_TRUE(rodando());
    EXPECT_TRUE(situacao()["acordado"].toBool());
    const auto pid = prova.interface()->servicePid(nome);
    ASSERT_TRUE(pid.isValid());
    ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
    EXPECT_TRUE(esperarAte([&] { return !rodando(); }, 20000));
}

TEST_F(ComandoLeve, AnOwnerThatIsNotNembraIsNeverAsked) {
    // The test's own process takes the name: it is no bundle.
    ASSERT_TRUE(prova.interface()->registerService(nome).isValid());
    for (const QStringList& argumentos : {QStringList{"on", "15m"}, QStringList{"toggle"}, QStringList{"status"}}) {
        const Saida l = leve(argumentos);
        EXPECT_EQ(l.codigo, 4) << l;
        EXPECT_TRUE(l.erros.contains("which is not Nembra")) << l;
    }
    prova.interface()->unregisterService(nome);
    ambiente.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    igual({"toggle"});
    igual({"status"});
}

// A request the light command sent and saw fail is reported by the application, not sent again.
TEST_F(ComandoLeve, AFailedRequestHandedOverIsReportedAndNotSentAgain) {
    abrir();
    ambiente.insert("NEMBRA_FALHA_DO_PEDIDO", "the copy left mid-call");
    for (const QStringList& argumentos : {QStringList{"toggle"}, QStringList{"on", "15m"}}) {
        EXPECT_EQ(aplicativo(argumentos), (Saida{4, "", "nembra: não consegui falar com o Nembra: the copy left mid-call\n"}));
    }
    ambiente.remove("NEMBRA_FALHA_DO_PEDIDO");
    EXPECT_FALSE(situacao()["acordado"].toBool());
}

TEST_F(ComandoLeve, WatchFollowsWithoutQtAndHandsOverWhenTheCopyQuits) {
    abrir();
    QProcess vigia;
    vigia.setProcessEnvironment(ambiente);
    vigia.start(NEMBRA_COMANDO, {"watch", "--json"});
    ASSERT_TRUE(vigia.waitForStarted());
    QStringList linhas;
    const auto lerLinhas = [&](int quantas) {
        return esperarAte(
            [&] {
                while (vigia.canReadLine()) linhas << QString::fromUtf8(vigia.readLine()).trimmed();
                return linhas.size() >= quantas;
            },
            20000);
    };
    ASSERT_TRUE(lerLinhas(1));
    EXPECT_FALSE(QJsonDocument::fromJson(linhas[0].toUtf8()).object()["acordado"].toBool());
    // What it follows with: the bus library, not Qt.
    std::ifstream mapas("/proc/" + std::to_string(vigia.processId()) + "/maps");
    const std::string mapeado((std::istreambuf_iterator<char>(mapas)), std::istreambuf_iterator<char>());
    EXPECT_EQ(mapeado.find("libQt6"), std::string::npos);
    EXPECT_NE(mapeado.find("libsystemd"), std::string::npos);

    ASSERT_EQ(aplicativo({"toggle"}).codigo, 0);
    ASSERT_TRUE(lerLinhas(2));
    EXPECT_TRUE(QJsonDocument::fromJson(linhas[1].toUtf8()).object()["acordado"].toBool());

    nembra.terminate();
    ASSERT_TRUE(nembra.waitForFinished(20000));
    ASSERT_TRUE(lerLinhas(3));
    EXPECT_FALSE(QJsonDocument::fromJson(linhas.back().toUtf8()).object()["aberto"].toBool()) << linhas.back().toStdString();
    // and it goes on following, as the application's own watch.
    abrir();
    ASSERT_TRUE(lerLinhas(4));
    EXPECT_TRUE(QJsonDocument::fromJson(linhas.back().toUtf8()).object()["aberto"].toBool()) << linhas.back().toStdString();
    vigia.terminate();
    vigia.waitForFinished();
}

// Served by the light command alone: a copy of it in a bundle without the application's
// executable answers the running copy's verbs all the same.
TEST_F(ComandoLeve, ARunningCopysVerbsNeedNothingButTheBus) {
    abrir();
    const fs::path sozinho = base / "Sozinho.app" / "Contents";
    fs::create_directories(sozinho / "MacOS");
    fs::copy_file(fs::path(NEMBRA_PACOTE) / "Contents" / "Info.plist", sozinho / "Info.plist");
    fs::copy_file(NEMBRA_COMANDO, sozinho / "MacOS" / "nembra-comando");
    const std::string programa = (sozinho / "MacOS" / "nembra-comando").string();
    const auto so = [&](const QStringList& argumentos) { return rodar(programa.c_str(), argumentos); };

    EXPECT_EQ(so({"status"}), (Saida{0, "Dormindo normalmente\n", ""}));
    ASSERT_EQ(so({"on", "15m"}), (Saida{0, "", ""}));
    const Saida json = so({"status", "--json"});
    EXPECT_EQ(json.codigo, 0) << json;
    EXPECT_TRUE(QJsonDocument::fromJson(json.saida.toUtf8()).object()["acordado"].toBool()) << json;
    EXPECT_EQ(so({"off"}), (Saida{0, "", ""}));
    EXPECT_EQ(so({"toggle"}), (Saida{0, "", ""}));
    EXPECT_TRUE(situacao()["acordado"].toBool());
    // What needs the application fails here for want of it.
    EXPECT_EQ(so({"--help"}).codigo, 4);
}
