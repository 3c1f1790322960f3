// SPDX-License-Identifier: GPL-3.0-or-later
// The real bundle controlled from outside: its command line and its control interface on a
// private session bus, with the gnome-session stand-in holding the machine awake.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDBusObjectPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/preferencias.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"
#include "plataforma/linux/pacote/lancador_xdg.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "tests/plataforma/pares_de_energia.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/ponta_a_ponta/ambiente_do_pacote.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/rodar_programa.hpp"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

const QString nome = QStringLiteral("com.sorvane.nembra");
const QString caminho = QStringLiteral("/com/sorvane/nembra");
const QString interface = QStringLiteral("com.sorvane.nembra.Controle");

using Saida = SaidaDoPrograma;

// Receives the copy's PropertiesChanged, in order.
class Sinais : public QObject {
    Q_OBJECT
public:
    std::vector<QVariantMap> recebidos;
public slots:
    void mudou(const QString& qual, const QVariantMap& valores, const QStringList&) {
        if (qual == interface) recebidos.push_back(valores);
    }
};

int numeroDeInhibits(const std::vector<std::string>& linhas, const std::string& bandeiras) {
    int n = 0;
    for (const auto& l : linhas) n += l.rfind("gnome.Inhibit ", 0) == 0 && l.ends_with(" " + bandeiras);
    return n;
}
int numeroDeCloses(const std::vector<std::string>& linhas) {
    int n = 0;
    for (const auto& l : linhas) n += l.rfind("gnome.Uninhibit", 0) == 0;
    return n;
}

class ControleEmExecucao : public ::testing::Test {
protected:
    QTemporaryDir raiz;
    fs::path base{raiz.path().toStdString()};
    fs::path servicos{base / "servicos"};
    std::unique_ptr<BarramentoPrivado> sessao;
    BarramentoPrivado sistema;
    QProcessEnvironment ambiente;
    Pares pares;
    SessaoGnomeDeTeste* sessaoGnome = nullptr;
    QDBusConnection prova{QString()};
    QProcess nembra;

    void SetUp() override { preparar(false); }

    // The bus may start the bundle itself through an activation file, as the user's does once
    // it is installed.
    void preparar(bool ativavel, bool deTodosOsUsuarios = false) {
        fs::create_directories(servicos);
        if (ativavel) {
            std::ofstream(servicos / "com.sorvane.nembra.service")
                << "[D-BUS Service]\nName=com.sorvane.nembra\nExec='" << NEMBRA_EXECUTAVEL << "'\n";
        }
        sessao = std::make_unique<BarramentoPrivado>(QString::fromStdString(servicos.string()), deTodosOsUsuarios);
        ambiente = ambienteDoPacote(base, *sessao, sistema);
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        {
            lumora::Preferencias prefs;
            prefs.avisar = false;
            prepararPreferencias(base, prefs);
        }
        sessaoGnome = pares.sessaoGnome(sessao->conectar("e2e-sessao-gnome"));
        prova = sessao->conectar("prova");
        if (ativavel) {
            // What the bus starts runs in the bundle's test environment.
            qDBusRegisterMetaType<QMap<QString, QString>>();
            QMap<QString, QString> variaveis;
            for (const QString& chave : ambiente.keys()) variaveis.insert(chave, ambiente.value(chave));
            const auto r = prova.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                                     "org.freedesktop.DBus", "UpdateActivationEnvironment")
                                      << QVariant::fromValue(variaveis));
            ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        }
    }

    void TearDown() override {
        // Whatever owns the name now (ours, or one the bus started) ends here.
        const auto pid = prova.interface()->servicePid(nome);
        if (pid.isValid() && pid.value() > 0 && pid.value() != static_cast<uint>(nembra.processId())) {
            ::kill(static_cast<pid_t>(pid.value()), SIGTERM);
            esperarAte([&] { return !rodando(); }, 20000);
        }
        if (nembra.state() != QProcess::NotRunning) {
            nembra.terminate();
            if (!nembra.waitForFinished(20000)) nembra.kill();
            nembra.waitForFinished();
        }
        QDBusConnection::disconnectFromBus("prova");
    }

    bool rodando() { return prova.interface()->isServiceRegistered(nome).value(); }

    void abrir() {
        nembra.setProcessEnvironment(ambiente);
        nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        nembra.start(NEMBRA_EXECUTAVEL, {});
        ASSERT_TRUE(nembra.waitForStarted());
        ASSERT_TRUE(esperarAte([&] { return rodando(); }, 30000)) << "the copy never took its name";
    }

    Saida nembraCom(const QStringList& argumentos, int limiteMs = 60000) {
        return rodarComSaida(ambiente, NEMBRA_EXECUTAVEL, argumentos, limiteMs);
    }

    QJsonObject situacao() {
        const Saida s = nembraCom({"status", "--json"});
        EXPECT_EQ(s.codigo, 0) << s.erros.toStdString();
        return QJsonDocument::fromJson(s.saida.toUtf8()).object();
    }

    QDBusMessage chamar(const QString& qual, const QString& metodo, const QVariantList& argumentos) {
        auto m = QDBusMessage::createMethodCall(nome, caminho, qual, metodo);
        m.setArguments(argumentos);
        return prova.call(m, QDBus::Block, 20000);
    }

    std::vector<std::string> linhas() const { return pares.registro.linhas(); }
};

}  // namespace

TEST_F(ControleEmExecucao, EachVerbReachesTheRunningCopy) {
    abrir();
    const auto antes = std::chrono::system_clock::now();
    const Saida ligar = nembraCom({"on", "15m"});
    ASSERT_EQ(ligar.codigo, 0) << ligar.erros.toStdString();
    // The lock holds in the preferences' mode: screen on, so idle and suspend (8 + 4).
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 1; }, 20s));
    QJsonObject s = situacao();
    EXPECT_TRUE(s["acordado"].toBool());
    EXPECT_FALSE(s["falhou"].toBool());
    EXPECT_EQ(s["motivo"].toString(), "manual");
    EXPECT_EQ(s["modo"].toString(), "telaAcesa");
    const double fim = s["fim"].toDouble();
    const double esperado = std::chrono::duration<double, std::milli>(antes.time_since_epoch()).count() + 900000;
    EXPECT_GE(fim, esperado - 1000);
    EXPECT_LE(fim, esperado + 30000);
    EXPECT_EQ(s["texto"].toString(), "Faltam 15 min");
    EXPECT_EQ(nembraCom({"status"}).saida, "Faltam 15 min\n");

    ASSERT_EQ(nembraCom({"off"}).codigo, 0);
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 1; }, 20s));
    s = situacao();
    EXPECT_FALSE(s["acordado"].toBool());
    EXPECT_EQ(s["fim"].toDouble(), 0);
    EXPECT_EQ(s["motivo"].toString(), "");
    EXPECT_EQ(s["texto"].toString(), "Dormindo normalmente");
    // Off while asleep asks for nothing.
    ASSERT_EQ(nembraCom({"off"}).codigo, 0);

    // Toggle is a plain click: asleep, a session until turned off; awake, sleep.
    ASSERT_EQ(nembraCom({"toggle"}).codigo, 0);
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 2; }, 20s));
    s = situacao();
    EXPECT_EQ(s["fim"].toDouble(), 0);
    EXPECT_EQ(s["texto"].toString(), "Acordado até você desligar");
    ASSERT_EQ(nembraCom({"toggle"}).codigo, 0);
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 2; }, 20s));
    ASSERT_EQ(nembraCom({"on"}).codigo, 0);
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 3; }, 20s));
    EXPECT_EQ(situacao()["texto"].toString(), "Acordado até você desligar");

    // None of this ran a second copy or closed the first.
    EXPECT_EQ(nembra.state(), QProcess::Running);
    EXPECT_EQ(prova.interface()->servicePid(nome).value(), static_cast<uint>(nembra.processId()));
}

TEST_F(ControleEmExecucao, PropertiesChangeOnceForEachChange) {
    abrir();
    Sinais sinais;
    ASSERT_TRUE(prova.connect(nome, caminho, "org.freedesktop.DBus.Properties", "PropertiesChanged", &sinais,
                              SLOT(mudou(QString, QVariantMap, QStringList))));
    // Nothing changes: no signal. The change after it is then the first one seen.
    EXPECT_EQ(chamar(interface, "Desligar", {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(chamar(interface, "Ligar", {QVariant::fromValue(qlonglong(0))}).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(esperarAte([&] { return !sinais.recebidos.empty(); }, 20000));
    rodarLaco(300);
    ASSERT_EQ(sinais.recebidos.size(), 1u);
    const QVariantMap ligou = sinais.recebidos.front();
    EXPECT_EQ(ligou.value("Acordado").toBool(), true);
    EXPECT_EQ(ligou.value("Motivo").toString(), "manual");
    EXPECT_EQ(ligou.value("Texto").toString(), "Acordado até você desligar");
    EXPECT_FALSE(ligou.contains("Modo"));
    EXPECT_FALSE(ligou.contains("Fim"));
    EXPECT_FALSE(ligou.contains("Falhou"));

    // A new session until turned off changes nothing anyone sees.
    EXPECT_EQ(chamar(interface, "Ligar", {QVariant::fromValue(qlonglong(0))}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(chamar(interface, "Alternar", {}).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(esperarAte([&] { return sinais.recebidos.size() >= 2; }, 20000));
    rodarLaco(300);
    ASSERT_EQ(sinais.recebidos.size(), 2u);
    EXPECT_EQ(sinais.recebidos[1].value("Acordado").toBool(), false);
    EXPECT_EQ(sinais.recebidos[1].value("Motivo").toString(), "");
}

TEST_F(ControleEmExecucao, WatchFollowsAWholeTimedSession) {
    abrir();
    QProcess vigia;
    vigia.setProcessEnvironment(ambiente);
    vigia.start(NEMBRA_EXECUTAVEL, {"watch", "--json"});
    ASSERT_TRUE(vigia.waitForStarted());
    std::vector<QJsonObject> lidas;
    auto ler = [&] {
        while (vigia.canReadLine()) lidas.push_back(QJsonDocument::fromJson(vigia.readLine()).object());
        return !lidas.empty();
    };
    ASSERT_TRUE(esperarAte([&] { vigia.waitForReadyRead(10); return ler(); }, 30000));
    EXPECT_FALSE(lidas.front()["acordado"].toBool());

    ASSERT_EQ(nembraCom({"on", "3s"}).codigo, 0);
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 1; }, 30s));
    ASSERT_TRUE(esperarAte(
        [&] {
            vigia.waitForReadyRead(10);
            ler();
            return lidas.size() >= 3 && !lidas.back()["acordado"].toBool();
        },
        20000));
    // Asleep, then awake counting down in seconds, then asleep again; every line is a change.
    std::vector<QString> textos;
    for (const auto& l : lidas) textos.push_back(l["texto"].toString());
    EXPECT_EQ(textos.front(), "Dormindo normalmente");
    EXPECT_EQ(textos.back(), "Dormindo normalmente");
    bool contou = false;
    for (std::size_t i = 1; i + 1 < lidas.size(); ++i) {
        EXPECT_TRUE(lidas[i]["acordado"].toBool()) << textos[i].toStdString();
        EXPECT_GT(lidas[i]["fim"].toDouble(), 0);
        EXPECT_TRUE(textos[i].startsWith("Faltam ") && textos[i].endsWith(" s")) << textos[i].toStdString();
        contou = contou || textos[i] == "Faltam 1 s";
    }
    EXPECT_TRUE(contou);
    for (std::size_t i = 1; i < lidas.size(); ++i) EXPECT_NE(lidas[i], lidas[i - 1]);

    // The copy goes away: one line says so, and the watch goes on to the next copy.
    nembra.terminate();
    ASSERT_TRUE(nembra.waitForFinished(20000));
    const std::size_t antes = lidas.size();
    ASSERT_TRUE(esperarAte([&] { vigia.waitForReadyRead(10); ler(); return lidas.size() > antes; }, 20000));
    EXPECT_EQ(lidas.size(), antes + 1);
    EXPECT_FALSE(lidas.back()["aberto"].toBool());
    EXPECT_EQ(lidas.back()["texto"].toString(), "Nembra não está aberto.");
    EXPECT_EQ(vigia.state(), QProcess::Running);
    abrir();
    ASSERT_TRUE(esperarAte([&] { vigia.waitForReadyRead(10); ler(); return lidas.size() > antes + 1; }, 30000));
    EXPECT_TRUE(lidas.back()["aberto"].toBool());
    EXPECT_EQ(lidas.back()["texto"].toString(), "Dormindo normalmente");
    ASSERT_EQ(nembraCom({"on", "15m"}).codigo, 0);
    ASSERT_TRUE(esperarAte([&] { vigia.waitForReadyRead(10); ler(); return lidas.back()["acordado"].toBool(); }, 20000))
        << "the new copy's changes did not reach the watch";
    vigia.kill();
    vigia.waitForFinished();
}

// A status bar's watch restarted while Nembra is away writes at once that it is away, then
// follows the copy that starts.
TEST_F(ControleEmExecucao, AWatchStartedWithNoCopyWaitsForOne) {
    QProcess vigia;
    vigia.setProcessEnvironment(ambiente);
    vigia.start(NEMBRA_EXECUTAVEL, {"watch", "--waybar"});
    ASSERT_TRUE(vigia.waitForStarted());
    std::vector<QJsonObject> lidas;
    auto ler = [&] {
        vigia.waitForReadyRead(10);
        while (vigia.canReadLine()) lidas.push_back(QJsonDocument::fromJson(vigia.readLine()).object());
    };
    ASSERT_TRUE(esperarAte([&] { ler(); return !lidas.empty(); }, 20000)) << "nothing on stdout while no copy runs";
    EXPECT_EQ(lidas.front()["class"].toString(), "parado");
    EXPECT_EQ(lidas.front()["tooltip"].toString(), "Nembra não está aberto.");
    EXPECT_EQ(vigia.state(), QProcess::Running);
    EXPECT_FALSE(rodando());  // watching started nothing

    abrir();
    ASSERT_TRUE(esperarAte([&] { ler(); return lidas.size() >= 2; }, 30000));
    EXPECT_EQ(lidas[1]["class"].toString(), "normal");
    vigia.kill();
    vigia.waitForFinished();
}

TEST_F(ControleEmExecucao, BadLengthsAreRefusedOnTheBusAndOnTheCommandLine) {
    abrir();
    for (qlonglong ruim : {qlonglong(-1), qlonglong(7 * 24 * 3600 + 1), std::numeric_limits<qlonglong>::min()}) {
        const QDBusMessage r = chamar(interface, "Ligar", {QVariant::fromValue(ruim)});
        EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.InvalidArgs") << ruim;
        EXPECT_FALSE(r.errorMessage().isEmpty());
    }
    struct Caso {
        QStringList argumentos;
        QString erro;
    };
    const std::vector<Caso> casos{
        {{"on", "15"}, "nembra: duração inválida: 15 (use por exemplo 15m, 1h30m, 90s, 2h ou forever)\n"},
        {{"on", "-5m"}, "nembra: duração inválida: -5m (use por exemplo 15m, 1h30m, 90s, 2h ou forever)\n"},
        {{"on", "0m"}, "nembra: a duração precisa ser maior que zero: 0m\n"},
        {{"on", "169h"}, "nembra: a duração passa de 7 dias: 169h\n"},
        {{"on", "8d"}, "nembra: a duração passa de 7 dias: 8d\n"},
        {{"--version", "--help"}, "nembra: argumento a mais: --help\n"},
        {{"on", "1h", "2h"}, "nembra: argumento a mais: 2h\n"},
        {{"status", "--yaml"}, "nembra: opção desconhecida: --yaml\n"},
        {{"watch", "--json", "--waybar"}, "nembra: argumento a mais: --waybar\n"},
        {{"ligar"}, "nembra: comando desconhecido: ligar (veja nembra --help)\n"},
    };
    for (const auto& c : casos) {
        const Saida s = nembraCom(c.argumentos);
        EXPECT_EQ(s.codigo, 2) << c.argumentos.join(' ').toStdString();
        EXPECT_EQ(s.erros, c.erro);
        EXPECT_TRUE(s.saida.isEmpty());
    }
    // Nothing reached the copy.
    EXPECT_EQ(numeroDeInhibits(linhas(), "12"), 0);
    EXPECT_FALSE(situacao()["acordado"].toBool());

    // The help and the errors follow the interface language.
    {
        plataforma::DefaultsEmPlist defaults(base / "config", "com.sorvane.nembra");
        defaults.gravar("AppleLanguages", lumora::Valor(lumora::Valor::Lista{lumora::Valor(std::string("en"))}));
    }
    EXPECT_EQ(nembraCom({"on", "0m"}).erros, "nembra: the duration must be more than zero: 0m\n");
    EXPECT_TRUE(nembraCom({"--help"}).saida.startsWith("Usage: nembra [command]\n"));
}

// The machine cannot be held (the session manager refuses, and there is no logind to
// fall back on): `on` says so in the copy's words and fails, and the bus method answers the same.
TEST_F(ControleEmExecucao, OnFailsWhenNothingHoldsTheMachine) {
    sessaoGnome->resposta = Resposta::erro;
    abrir();
    const Saida s = nembraCom({"on", "15m"});
    EXPECT_EQ(s.codigo, 1) << s.erros.toStdString();
    EXPECT_EQ(s.erros, "nembra: Não consegui manter o Mac acordado\n");
    QJsonObject situado = situacao();
    EXPECT_TRUE(situado["falhou"].toBool());
    // Nothing holds, so nothing ends: no end instant is promised.
    EXPECT_FALSE(situado["acordado"].toBool());
    EXPECT_EQ(situado["fim"].toDouble(), 0);

    // A toggle that turns it on waits for the same verdict and ends the same way.
    ASSERT_EQ(nembraCom({"off"}).codigo, 0);
    const Saida t = nembraCom({"toggle"});
    EXPECT_EQ(t.codigo, 1) << t.erros.toStdString();
    EXPECT_EQ(t.erros, "nembra: Não consegui manter o Mac acordado\n");
    EXPECT_EQ(situacao()["fim"].toDouble(), 0);

    const QDBusMessage r = chamar(interface, "Ligar", {QVariant::fromValue(qlonglong(600))});
    EXPECT_EQ(r.errorName(), "com.sorvane.nembra.Error.TravaRecusada");
    EXPECT_EQ(r.errorMessage(), "Não consegui manter o Mac acordado");
}

// The verb answers once the click's outcome is known, even when the system is slow to give its
// verdict: the status read right after it is the new one.
TEST_F(ControleEmExecucao, ToggleAnswersWithTheNewState) {
    // PowerDevil comes first, and takes its time to show a hold it answered for.
    pares.powerDevil(sessao->conectar("e2e-powerdevil"))->atraso = 700;
    abrir();
    for (bool acordado : {true, false, true, false}) {
        const Saida t = nembraCom({"toggle"});
        ASSERT_EQ(t.codigo, 0) << t.erros.toStdString();
        EXPECT_EQ(situacao()["acordado"].toBool(), acordado);
    }
    for (const auto& [verbo, acordado] : {std::pair{"on", true}, std::pair{"off", false}}) {
        ASSERT_EQ(nembraCom({verbo}).codigo, 0) << verbo;
        EXPECT_EQ(situacao()["acordado"].toBool(), acordado) << verbo;
    }
}

// A copy a verb starts itself (the bus has no activation file for it) belongs to no terminal:
// a shell capturing the verb's output gets it back at once, and the copy's log never lands there.
TEST_F(ControleEmExecucao, ACopyAVerbStartsIsDetachedFromIt) {
    ASSERT_FALSE(rodando());
    QProcess sh;
    sh.setProcessEnvironment(ambiente);
    sh.start("/bin/sh", {"-c", "x=$(\"$0\" on 30m 2>&1); echo \"$?[$x]\"", NEMBRA_EXECUTAVEL});
    const bool voltou = sh.waitForFinished(60000);
    if (!voltou) sh.kill(), sh.waitForFinished();
    ASSERT_TRUE(voltou) << "the capture of the verb's output never ended";
    EXPECT_EQ(QString::fromUtf8(sh.readAllStandardOutput()), "0[]\n");
    ASSERT_TRUE(rodando());
    const auto pid = static_cast<pid_t>(prova.interface()->servicePid(nome).value());
    ASSERT_GT(pid, 0);
    for (const char* fd : {"0", "1", "2"}) {
        EXPECT_EQ(fs::read_symlink(fs::path("/proc") / std::to_string(pid) / "fd" / fd), "/dev/null") << fd;
    }
    // A session of its own: the terminal's hang-up and Ctrl-C are not for it.
    EXPECT_EQ(::getsid(pid), pid);
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 1; }, 30s));
}

namespace {

// A program that took the application's name first, as another user's copy on a shared bus or
// any program could: it records what reaches it.
class Posseiro : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.sorvane.nembra.Controle")
public:
    std::vector<QString> chamadas;
public slots:
    void Ligar(qlonglong segundos) { chamadas.push_back("Ligar " + QString::number(segundos)); }
    void Desligar() { chamadas.push_back("Desligar"); }
    void Alternar() { chamadas.push_back("Alternar"); }
};

}  // namespace

// Only Nembra is asked: a verb that finds another program on the name says so, with the code for
// not reaching Nembra, and the program hears nothing. So does a verb with no session bus.
TEST_F(ControleEmExecucao, VerbsThatCannotReachNembraSaySoWithTheirOwnCode) {
    Posseiro posseiro;
    ASSERT_TRUE(prova.registerObject(caminho, &posseiro, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(prova.interface()->registerService(nome).isValid());
    ASSERT_TRUE(rodando());
    for (const QStringList& argumentos :
         {QStringList{"on", "15m"}, QStringList{"off"}, QStringList{"toggle"}, QStringList{"status", "--json"}}) {
        const Saida s = nembraCom(argumentos);
        EXPECT_EQ(s.codigo, 4) << argumentos.join(' ').toStdString();
        EXPECT_TRUE(s.erros.startsWith("nembra: não consegui falar com o Nembra: ")) << s.erros.toStdString();
        EXPECT_TRUE(s.erros.contains("which is not Nembra")) << s.erros.toStdString();
    }
    EXPECT_TRUE(posseiro.chamadas.empty()) << posseiro.chamadas.front().toStdString();
    // The squatter is this test's own process: it lets go before the teardown ends the owner.
    prova.interface()->unregisterService(nome);
    prova.unregisterObject(caminho);

    ambiente.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    for (const QStringList& argumentos : {QStringList{"on"}, QStringList{"toggle"}, QStringList{"watch"}}) {
        const Saida s = nembraCom(argumentos);
        EXPECT_EQ(s.codigo, 4) << argumentos.join(' ').toStdString();
        EXPECT_TRUE(s.erros.startsWith("nembra: não consegui falar com o Nembra: ")) << s.erros.toStdString();
    }
}

TEST_F(ControleEmExecucao, StatusWithNoCopyRunning) {
    for (const QStringList& argumentos : {QStringList{"status"}, QStringList{"status", "--json"}}) {
        const Saida s = nembraCom(argumentos);
        EXPECT_EQ(s.codigo, 3) << argumentos.join(' ').toStdString();
        EXPECT_EQ(s.saida + s.erros, "Nembra não está aberto.\n");
    }
    EXPECT_FALSE(rodando());  // asking started nothing
}

// A session manager restores the application with Qt's "-session": that is the application.
TEST_F(ControleEmExecucao, QtsSessionOptionStartsTheApplication) {
    nembra.setProcessEnvironment(ambiente);
    nembra.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    nembra.start(NEMBRA_EXECUTAVEL, {"-session", "10a1b2c3d4"});
    ASSERT_TRUE(nembra.waitForStarted());
    EXPECT_TRUE(esperarAte([&] { return rodando(); }, 30000));
    EXPECT_EQ(nembra.state(), QProcess::Running);
}

namespace {

// A bus that has the bundle's activation file.
class ControleAtivavel : public ControleEmExecucao {
protected:
    void SetUp() override { preparar(true); }
};

}  // namespace

TEST_F(ControleAtivavel, AVerbWithNoCopyRunningStartsOneThroughTheBus) {
    ASSERT_FALSE(rodando());
    const Saida s = nembraCom({"on", "30m"});
    ASSERT_EQ(s.codigo, 0) << s.erros.toStdString();
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 1; }, 30s));
    EXPECT_TRUE(rodando());
    EXPECT_EQ(situacao()["texto"].toString(), "Faltam 30 min");
}

TEST_F(ControleEmExecucao, TheLauncherEntrysActionsThroughGlib) {
    abrir();
    // The entry the installer writes, read and started by GLib's launcher.
    const fs::path pacote = fs::path(NEMBRA_EXECUTAVEL).parent_path().parent_path().parent_path();
    plataforma::LancadorXdg lancador(base / "dados");
    std::string erro;
    ASSERT_TRUE(lancador.registrar({pacote.string(), NEMBRA_EXECUTAVEL, "com.sorvane.nembra", "Nembra"}, erro)) << erro;
    const QString entrada = QString::fromStdString(lancador.arquivoDaEntrada("com.sorvane.nembra").string());

    auto acao = [&](const char* qual) {
        QProcess glib;
        glib.setProcessEnvironment(ambiente);
        glib.start(NEMBRA_ACAO_DO_LANCADOR, {entrada, qual});
        EXPECT_TRUE(glib.waitForFinished(20000));
        EXPECT_EQ(glib.exitCode(), 0) << glib.readAllStandardError().toStdString();
    };
    acao("ligar-30-min");
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 1; }, 20s));
    EXPECT_EQ(situacao()["texto"].toString(), "Faltam 30 min");
    acao("desligar");
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 1; }, 20s));
    acao("ligar");
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 2; }, 20s));
    EXPECT_EQ(situacao()["texto"].toString(), "Acordado até você desligar");

    // "ligar" with seconds, as Ligar takes them; bad ones refused the same way.
    QDBusMessage r = chamar("org.freedesktop.Application", "ActivateAction",
                            {QString("ligar"), QVariantList{QVariant::fromValue(QDBusVariant(qlonglong(120)))}, QVariantMap{}});
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_EQ(situacao()["texto"].toString(), "Faltam 2 min");
    r = chamar("org.freedesktop.Application", "ActivateAction",
               {QString("ligar"), QVariantList{QVariant::fromValue(QDBusVariant(qlonglong(-3)))}, QVariantMap{}});
    EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    r = chamar("org.freedesktop.Application", "ActivateAction", {QString("sair"), QVariantList{}, QVariantMap{}});
    EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(nembra.state(), QProcess::Running);
}

namespace {

// A bus every user of the machine may reach, as a bus shared between users is.
class ControleNumBarramentoDeTodos : public ControleEmExecucao {
protected:
    void SetUp() override { preparar(false, true); }
};

// The methods an object offers, by interface, with the signature of each input argument.
struct Metodo {
    QString interface, nome;
    QStringList argumentos;
};
std::vector<Metodo> metodosDe(QDBusConnection& c, const QString& servico, const QString& caminho) {
    const QDBusMessage r = c.call(QDBusMessage::createMethodCall(servico, caminho, "org.freedesktop.DBus.Introspectable",
                                                                 "Introspect"));
    std::vector<Metodo> metodos;
    if (r.type() != QDBusMessage::ReplyMessage) return metodos;
    QXmlStreamReader xml(r.arguments().value(0).toString());
    QString interface;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == u"interface") interface = xml.attributes().value("name").toString();
        if (xml.name() == u"method") metodos.push_back({interface, xml.attributes().value("name").toString(), {}});
        if (xml.name() == u"arg" && !metodos.empty() && xml.attributes().value("direction") != u"out")
            metodos.back().argumentos << xml.attributes().value("type").toString();
    }
    return metodos;
}

// gdbus's text for a value of a whole argument's type; none for a type no method of ours takes.
std::optional<QString> valorDe(const QString& tipo) {
    if (tipo.startsWith(u"a{")) return QStringLiteral("{}");
    if (tipo.startsWith(u'a')) return QStringLiteral("[]");
    static const std::map<QString, QString> simples{{"i", "0"},   {"u", "0"},    {"x", "0"},   {"t", "0"},
                                                    {"n", "0"},   {"q", "0"},    {"y", "0"},   {"d", "0"},
                                                    {"b", "false"}, {"s", "''"}, {"o", "'/'"}, {"v", "<0>"}};
    if (auto it = simples.find(tipo); it != simples.end()) return it->second;
    return std::nullopt;
}

}  // namespace

// One caller check for every method the application exports: a program of another user calls
// each, on each object, and every call is refused; the copy neither toggled nor quit.
TEST_F(ControleNumBarramentoDeTodos, EveryExportedMethodRefusesAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "becoming another user to call from needs root";
    plataforma::dbusmenu::registrarTipos();
    ambiente.insert("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
    WatcherDeTeste watcher(*sessao, "e2e-watcher");
    abrir();
    ASSERT_TRUE(esperarAte([&] { return !watcher.registros.empty(); }, 20000)) << "the item never registered";
    const QString item = watcher.registros[0].servico;
    auto caminhoDoMenu = [&] {
        const QDBusMessage r = prova.call(QDBusMessage::createMethodCall(item, "/StatusNotifierItem",
                                                                         "org.freedesktop.DBus.Properties", "Get")
                                          << QString("org.kde.StatusNotifierItem") << QString("Menu"));
        return qvariant_cast<QDBusObjectPath>(qvariant_cast<QDBusVariant>(r.arguments().value(0)).variant()).path();
    };
    const QString pathDoMenu = caminhoDoMenu();
    ASSERT_FALSE(pathDoMenu.isEmpty());

    // As another user, the way any program of theirs would call.
    auto comoOutro = [&](const QString& servico, const QString& objeto, const QString& metodo, const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(ambiente);
        p.start("setpriv", QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", "gdbus", "call", "--address",
                                       sessao->endereco(), "--dest", servico, "--object-path", objeto, "--method", metodo}
                               << args);
        EXPECT_TRUE(p.waitForFinished(20000));
        return QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    };

    struct Objeto {
        QString servico, caminho;
    };
    const std::vector<Objeto> objetos{{nome, caminho}, {item, "/StatusNotifierItem"}, {item, pathDoMenu}};
    QStringList chamados;
    for (const auto& o : objetos) {
        for (const auto& m : metodosDe(prova, o.servico, o.caminho)) {
            if (m.interface.startsWith(u"org.freedesktop.DBus.")) continue;  // the bus library's own
            QStringList args;
            for (const QString& tipo : m.argumentos) {
                const auto v = valorDe(tipo);
                if (!v) ADD_FAILURE() << "no value for " << tipo.toStdString() << " of " << m.nome.toStdString();
                args << v.value_or(QString());
            }
            const QString metodo = m.interface + u'.' + m.nome;
            const QString resposta = comoOutro(o.servico, o.caminho, metodo, args);
            EXPECT_TRUE(resposta.contains("org.freedesktop.DBus.Error.AccessDenied"))
                << metodo.toStdString() << " on " << o.caminho.toStdString() << ": " << resposta.toStdString();
            chamados << metodo;
        }
    }
    for (const char* esperado : {"com.sorvane.nembra.Controle.Ligar", "org.freedesktop.Application.ActivateAction",
                                 "org.kde.StatusNotifierItem.Activate", "com.canonical.dbusmenu.Event"}) {
        EXPECT_TRUE(chamados.contains(QString::fromLatin1(esperado))) << esperado;
    }

    // The menu's own quit item, chosen by the other user, quits nothing.
    ASSERT_EQ(prova.call(QDBusMessage::createMethodCall(item, pathDoMenu, "com.canonical.dbusmenu", "AboutToShow") << 0)
                  .type(),
              QDBusMessage::ReplyMessage);
    const QDBusMessage l = prova.call(QDBusMessage::createMethodCall(item, pathDoMenu, "com.canonical.dbusmenu", "GetLayout")
                                      << 0 << -1 << QStringList());
    ASSERT_EQ(l.type(), QDBusMessage::ReplyMessage) << l.errorMessage().toStdString();
    int sair = -1;
    for (const auto& f : qdbus_cast<plataforma::dbusmenu::ItemDoLayout>(l.arguments().at(1)).filhos)
        if (f.propriedades.value("label").toString() == u"Sair do Nembra") sair = f.id;
    ASSERT_GE(sair, 0);
    EXPECT_TRUE(comoOutro(item, pathDoMenu, "com.canonical.dbusmenu.Event",
                          {QString::number(sair), "'clicked'", "<0>", "0"})
                    .contains("org.freedesktop.DBus.Error.AccessDenied"));
    rodarLaco(500);
    EXPECT_EQ(nembra.state(), QProcess::Running);
    EXPECT_FALSE(situacao()["acordado"].toBool());
    EXPECT_EQ(numeroDeInhibits(linhas(), "12"), 0);

    // The same click from this user holds the machine: the calls above were refused, not lost.
    EXPECT_EQ(prova.call(QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate")
                         << 0 << 0)
                  .type(),
              QDBusMessage::ReplyMessage);
    EXPECT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 1; }, 20s));
}

// The entry the installer writes for the real bundle, with its actions, as the desktop's own
// checker reads it.
TEST(EntradaDoPacote, DesktopFileValidateAcceptsTheEntryWithItsActions) {
    QTemporaryDir raiz;
    const fs::path dados = fs::path(raiz.path().toStdString()) / "dados";
    const fs::path pacote = fs::path(NEMBRA_EXECUTAVEL).parent_path().parent_path().parent_path();
    plataforma::LancadorXdg lancador(dados);
    std::string erro;
    ASSERT_TRUE(lancador.registrar({pacote.string(), NEMBRA_EXECUTAVEL, "com.sorvane.nembra", "Nembra"}, erro)) << erro;
    const fs::path entrada = lancador.arquivoDaEntrada("com.sorvane.nembra");
    std::ifstream f(entrada);
    const std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(texto.find("Actions=ligar-30-min;ligar;desligar;\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Name[en]=Turn on for 30 min\n"), std::string::npos) << texto;

    QProcess validar;
    validar.setProcessChannelMode(QProcess::MergedChannels);
    validar.start("desktop-file-validate", {QString::fromStdString(entrada.string())});
    ASSERT_TRUE(validar.waitForFinished(20000));
    QStringList queixas;
    for (const QString& l : QString::fromUtf8(validar.readAll()).split('\n', Qt::SkipEmptyParts)) {
        // The entry's Version is a question of its own (this checker knows 1.0 to 1.4);
        // anything else it says is a fault of the entry.
        if (!l.contains(QLatin1String("for key \"Version\""))) queixas << l;
    }
    EXPECT_TRUE(queixas.isEmpty()) << queixas.join('\n').toStdString() << "\n" << texto;
}

#include "controle_em_execucao_test.moc"

namespace {

// `nembra run …` started and left running, its output kept.
std::unique_ptr<QProcess> rodarAoFundo(const QProcessEnvironment& ambiente, const QStringList& argumentos) {
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(ambiente);
    p->start(NEMBRA_EXECUTAVEL, QStringList{"run"} + argumentos);
    EXPECT_TRUE(p->waitForStarted());
    return p;
}

}  // namespace

TEST_F(ControleAtivavel, RunHoldsWhileItsCommandRunsAndExitsWithItsStatus) {
    // No copy yet: run starts one, as the other verbs do.
    ASSERT_FALSE(rodando());
    auto run = rodarAoFundo(ambiente, {"--", "sh", "-c", "sleep 2; exit 5"});
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 1; }, 30s));
    // Held as the copy counts a hold: once gnome-session says it is inhibited.
    QJsonObject s;
    ASSERT_TRUE(esperarAte([&] { s = situacao(); return s["acordado"].toBool(); }, 20000));
    EXPECT_EQ(s["motivo"].toString(), "comando");
    EXPECT_EQ(s["texto"].toString(), "Acordado enquanto sh roda");
    EXPECT_EQ(s["fim"].toDouble(), 0);
    EXPECT_EQ(run->state(), QProcess::Running);

    ASSERT_TRUE(run->waitForFinished(30000));
    EXPECT_EQ(run->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run->exitCode(), 5);
    EXPECT_EQ(run->readAllStandardError(), QByteArray());
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 1; }, 20s));
    s = situacao();
    EXPECT_FALSE(s["acordado"].toBool());
    EXPECT_EQ(s["texto"].toString(), "Dormindo normalmente");
}

TEST_F(ControleEmExecucao, RunPassesItsStandardStreamsAndTheSystemModeThrough) {
    abrir();
    QProcess run;
    run.setProcessEnvironment(ambiente);
    run.start(NEMBRA_EXECUTAVEL, {"run", "--sistema", "sh", "-c", "read linha; echo \"out:$linha\"; echo err >&2; exit 0"});
    ASSERT_TRUE(run.waitForStarted());
    // Only the system stays awake: gnome-session's suspend flag (4) alone.
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "4") == 1; }, 30s));
    run.write("ola\n");
    run.closeWriteChannel();
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_EQ(run.readAllStandardOutput(), QByteArray("out:ola\n"));
    EXPECT_EQ(run.readAllStandardError(), QByteArray("err\n"));
    EXPECT_EQ(numeroDeInhibits(linhas(), "12"), 0);
}

TEST_F(ControleEmExecucao, ASignalToRunReachesItsCommandAndTheStatusSaysSo) {
    abrir();
    auto run = rodarAoFundo(ambiente, {"sleep", "60"});
    ASSERT_TRUE(esperarAte([&] { return situacao()["motivo"].toString() == "comando"; }, 30000));
    run->terminate();  // SIGTERM to run, which hands it to sleep
    ASSERT_TRUE(run->waitForFinished(20000));
    EXPECT_EQ(run->exitCode(), 128 + SIGTERM);
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 1; }, 20s));
}

TEST_F(ControleEmExecucao, RunKilledWithSigkillReleasesTheHold) {
    abrir();
    const fs::path pid = base / "pid-do-comando";
    auto run = rodarAoFundo(ambiente, {"sh", "-c", "echo $$ > '" + QString::fromStdString(pid.string()) + "'; exec sleep 60"});
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeInhibits(l, "12") == 1; }, 30s));
    ASSERT_TRUE(esperarAte([&] { return situacao()["acordado"].toBool() && fs::exists(pid); }, 20000));
    run->kill();
    ASSERT_TRUE(run->waitForFinished(20000));
    // Its connection is gone, so is its hold; the orphaned sleep does not count.
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 1; }, 20s));
    const QJsonObject s = situacao();
    EXPECT_FALSE(s["acordado"].toBool());
    EXPECT_EQ(s["motivo"].toString(), "");
    // The command it started, left behind, is this test's to end.
    pid_t orfao = 0;
    std::ifstream(pid) >> orfao;
    if (orfao > 0) ::kill(orfao, SIGKILL);
}

TEST_F(ControleEmExecucao, TwoRunsHoldUntilTheLastEnds) {
    abrir();
    auto longo = rodarAoFundo(ambiente, {"sh", "-c", "sleep 4"});
    ASSERT_TRUE(esperarAte([&] { return situacao()["motivo"].toString() == "comando"; }, 30000));
    auto curto = rodarAoFundo(ambiente, {"sleep", "1"});
    ASSERT_TRUE(curto->waitForFinished(30000));
    EXPECT_EQ(curto->exitCode(), 0);
    // The first still runs: still held, by the one lock taken once, and it names the sentence.
    rodarLaco(300);
    QJsonObject s = situacao();
    EXPECT_TRUE(s["acordado"].toBool());
    EXPECT_EQ(s["texto"].toString(), "Acordado enquanto sh roda");
    EXPECT_EQ(longo->state(), QProcess::Running);
    EXPECT_EQ(numeroDeInhibits(linhas(), "12"), 1);
    EXPECT_EQ(numeroDeCloses(linhas()), 0);

    ASSERT_TRUE(longo->waitForFinished(30000));
    EXPECT_EQ(longo->exitCode(), 0);
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 1; }, 20s));
    EXPECT_FALSE(situacao()["acordado"].toBool());
}

TEST_F(ControleEmExecucao, ARunWhoseHoldIsRefusedStillRunsWithOneWarning) {
    sessaoGnome->resposta = Resposta::erro;
    abrir();
    const Saida s = nembraCom({"run", "sh", "-c", "exit 3"});
    EXPECT_EQ(s.codigo, 3);
    const QStringList linhasDeErro = s.erros.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(linhasDeErro.size(), 1) << s.erros.toStdString();
    EXPECT_TRUE(linhasDeErro[0].startsWith("nembra: aviso: ")) << s.erros.toStdString();
    EXPECT_TRUE(linhasDeErro[0].endsWith("o comando roda assim mesmo, e o computador pode dormir")) << s.erros.toStdString();
}

TEST_F(ControleEmExecucao, OnUntilEndsAtThatMinuteOfTheLocalClock) {
    // The copy runs in a zone whose clock is some seconds short of its next minute, so the test
    // crosses one soon; the copy's own clock is the one that counts.
    const auto agora = std::chrono::system_clock::now();
    const long long agoraS = std::chrono::duration_cast<std::chrono::seconds>(agora.time_since_epoch()).count();
    const long long desvio = ((50 - agoraS % 60) % 60 + 60) % 60;  // local seconds read 50 now
    ambiente.insert("TZ", QStringLiteral("<PROVA>-00:00:%1").arg(desvio, 2, 10, QLatin1Char('0')));
    const long long localS = agoraS + desvio;
    const long long proximoMinutoLocal = (localS / 60 + 1) * 60;
    const long long fimEsperadoMs = (proximoMinutoLocal - desvio) * 1000;
    const QString hhmm = QStringLiteral("%1:%2")
                             .arg((proximoMinutoLocal / 3600) % 24, 2, 10, QLatin1Char('0'))
                             .arg((proximoMinutoLocal / 60) % 60, 2, 10, QLatin1Char('0'));
    abrir();
    ASSERT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
                  .count(),
              fimEsperadoMs - 1000)
        << "the copy took too long to start for this minute";

    QProcess on;
    on.setProcessEnvironment(ambiente);
    on.start(NEMBRA_EXECUTAVEL, {"on", "until", hhmm});
    ASSERT_TRUE(on.waitForFinished(30000));
    ASSERT_EQ(on.exitCode(), 0) << on.readAllStandardError().toStdString();
    QJsonObject s = situacao();
    EXPECT_TRUE(s["acordado"].toBool());
    EXPECT_EQ(s["motivo"].toString(), "manual");
    EXPECT_EQ(static_cast<long long>(s["fim"].toDouble()), fimEsperadoMs) << hhmm.toStdString();

    // The minute comes: the session ends there, as any timed session does.
    ASSERT_TRUE(pares.registro.esperar([](const auto& l) { return numeroDeCloses(l) == 1; }, 30s));
    const auto fim = std::chrono::system_clock::now();
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(fim.time_since_epoch()).count(), fimEsperadoMs);
    s = situacao();
    EXPECT_FALSE(s["acordado"].toBool());
    EXPECT_EQ(s["texto"].toString(), "Dormindo normalmente");
}
