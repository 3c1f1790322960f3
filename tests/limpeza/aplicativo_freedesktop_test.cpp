// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>
#include <memory>

#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"
#include "plataforma/linux/sessao/controle_dbus.hpp"
#include "tests/support/barramento_privado.hpp"

using plataforma::AplicativoFreedesktop;

namespace {

// Exercises the application's D-Bus object on a private bus, called the way a desktop launcher
// would call it. One connection exports the object and owns the name while a second makes the
// calls, so requests really cross the bus. Activate and Open end in the aoReabrir callback, which
// counts reopenings; ControleDBus, built on the same object, turns its own methods and the actions
// into calls to the functions of PedidosDeControle. Caller and object share one thread, so a call
// has to keep the event loop running while it waits.
const QString nome = QStringLiteral("com.sorvane.teste.Nembra-2");
// The name as an object path: dots become slashes, and the hyphen, which D-Bus paths don't allow,
// becomes an underscore.
const QString caminho = QStringLiteral("/com/sorvane/teste/Nembra_2");
const QString interface = QStringLiteral("org.freedesktop.Application");

class AplicativoNoBarramento : public ::testing::Test {
protected:
    // Declared before the connections because their initialisers use it; members are destroyed in
    // reverse order, so it also goes last.
    BarramentoPrivado barramento;
    QDBusConnection app = barramento.conectar("app");
    QDBusConnection lancador = barramento.conectar("lancador");
    int reaberturas = 0;

    // Qt keeps a named connection until it is disconnected by name, so without this the next test
    // could be handed the old one. The token is cleared because the environment belongs to the
    // whole process. The test body has ended by now, and the objects it held locally are gone.
    void TearDown() override {
        QDBusConnection::disconnectFromBus("app");
        QDBusConnection::disconnectFromBus("lancador");
        qunsetenv("XDG_ACTIVATION_TOKEN");
    }

    // Exported, then the name taken, the way the application starts.
    std::unique_ptr<AplicativoFreedesktop> exportar(QDBusConnection conexao, bool peloBarramento = false) {
        auto a = std::make_unique<AplicativoFreedesktop>(conexao, nome, peloBarramento);
        a->aoReabrir([this] { ++reaberturas; });
        // Last, because calls can arrive as soon as the name is owned; by then the object is there
        // and its callback is set.
        conexao.interface()->registerService(nome);
        return a;
    }

    // A launcher's call, answered while the event loop runs.
    QDBusMessage chamar(const QString& metodo, const QVariantList& argumentos) {
        auto m = QDBusMessage::createMethodCall(nome, caminho, interface, metodo);
        m.setArguments(argumentos);
        // BlockWithGui runs the event loop during the wait. The object that must answer lives in
        // this same thread, so a plain blocking call would sit until the 5000 ms timeout.
        return lancador.call(m, QDBus::BlockWithGui, 5000);
    }
    // The braces around dados make a list of one argument, the platform_data map.
    QDBusMessage ativar(QVariantMap dados = {}) { return chamar(QStringLiteral("Activate"), {dados}); }
};

}  // namespace

TEST(AplicativoFreedesktop, ObjectPathFromTheName) {
    EXPECT_EQ(AplicativoFreedesktop::caminhoDoObjeto("com.sorvane.nembra"), "/com/sorvane/nembra");
    EXPECT_EQ(AplicativoFreedesktop::caminhoDoObjeto("org.example.Foo-Bar"), "/org/example/Foo_Bar");
}

TEST_F(AplicativoNoBarramento, OwnsTheNameAndActivateReopens) {
    auto exportado = exportar(app);
    ASSERT_TRUE(exportado->exportado());
    // The owner is reported as a unique connection name, so it is compared with baseService() of
    // the exporting side.
    EXPECT_EQ(lancador.interface()->serviceOwner(nome).value(), app.baseService());

    const QDBusMessage r = ativar({{"activation-token", "tok-123_abc"}, {"desktop-startup-id", "x"}});
    EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_EQ(reaberturas, 1);
    // The launcher's activation token is there for the window shown next.
    EXPECT_EQ(qgetenv("XDG_ACTIVATION_TOKEN"), "tok-123_abc");

    // Cleared so that whatever is read after the next call can only come from that call.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    // A token with a line break is dropped, but the activation itself still succeeds and counts as
    // a reopening.
    EXPECT_EQ(ativar({{"activation-token", "não\nvale"}}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(reaberturas, 2);
    EXPECT_TRUE(qgetenv("XDG_ACTIVATION_TOKEN").isEmpty());
}

TEST_F(AplicativoNoBarramento, OpenReopensAndIgnoresTheFilesActionsAreRefused) {
    auto exportado = exportar(app);
    const QDBusMessage aberto = chamar(QStringLiteral("Open"), {QStringList{"file:///etc/passwd"}, QVariantMap{}});
    EXPECT_EQ(aberto.type(), QDBusMessage::ReplyMessage) << aberto.errorMessage().toStdString();
    EXPECT_EQ(reaberturas, 1);

    // No ControleDBus is built on the object in this test; with one, known actions are accepted,
    // as a later test shows.
    const QDBusMessage acao =
        chamar(QStringLiteral("ActivateAction"), {QStringLiteral("quit"), QVariantList{}, QVariantMap{}});
    EXPECT_EQ(acao.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(acao.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(reaberturas, 1);

    // The interface as the Desktop Entry Specification gives it.
    const QDBusMessage xml = lancador.call(
        QDBusMessage::createMethodCall(nome, caminho, "org.freedesktop.DBus.Introspectable", "Introspect"),
        QDBus::BlockWithGui, 5000);
    const QString texto = xml.arguments().value(0).toString();
    EXPECT_TRUE(texto.contains(R"(<interface name="org.freedesktop.Application">)")) << texto.toStdString();
    // Matched as raw text, line breaks and indentation included, so argument names, types and
    // order are all fixed. The action's parameter has type av, a list of variants, because D-Bus
    // has no optional argument: an empty list means none.
    for (const char* assinatura :
         {R"(<method name="Activate">
      <arg name="platform_data" type="a{sv}" direction="in"/>)",
          R"(<method name="Open">
      <arg name="uris" type="as" direction="in"/>
      <arg name="platform_data" type="a{sv}" direction="in"/>)",
          R"(<method name="ActivateAction">
      <arg name="action_name" type="s" direction="in"/>
      <arg name="parameter" type="av" direction="in"/>
      <arg name="platform_data" type="a{sv}" direction="in"/>)"}) {
        EXPECT_TRUE(texto.contains(assinatura)) << assinatura;
    }
    // deleteLater is a slot every QObject has; offered on the bus, it would let a caller destroy
    // the object.
    EXPECT_FALSE(texto.contains("deleteLater"));
}

TEST_F(AplicativoNoBarramento, TheCallThatMadeTheBusStartUsIsTheLaunchNotAReopening) {
    // The true says that the bus started the process. The first Activate is then the launch itself
    // and leaves the count at 0; the second is a real reopening and makes it 1.
    auto exportado = exportar(app, true);
    EXPECT_EQ(ativar().type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(reaberturas, 0);
    EXPECT_EQ(ativar().type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(reaberturas, 1);
}

TEST_F(AplicativoNoBarramento, AReopeningDuringStartUpIsServedOnceStartUpIsOver) {
    // Built by hand instead of through exportar(), which would set the callback before the name is
    // taken; here the calls must come in while there is none.
    AplicativoFreedesktop exportado(app, nome);
    ASSERT_TRUE(exportado.exportado());
    app.interface()->registerService(nome);
    // Answered at once, so the start that handed over can end; served later.
    EXPECT_EQ(ativar().type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(ativar().type(), QDBusMessage::ReplyMessage);
    exportado.aoReabrir([this] { ++reaberturas; });
    // Two calls were waiting and one reopening is served: what is kept is that someone asked, not
    // how often. Later calls go straight to the callback.
    EXPECT_EQ(reaberturas, 1);
    EXPECT_EQ(ativar().type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(reaberturas, 2);
}

TEST(AplicativoFreedesktop, StartByTheBusIsReadOnceAndNotPassedOn) {
    // The bus sets these variables for a process it starts. Reading them also removes them, so a
    // child process doesn't inherit them and the second reading answers false.
    qputenv("DBUS_STARTER_BUS_TYPE", "session");
    qputenv("DBUS_STARTER_ADDRESS", "unix:path=/nowhere");
    EXPECT_TRUE(AplicativoFreedesktop::consumirInicioPeloBarramento());
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_STARTER_BUS_TYPE"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("DBUS_STARTER_ADDRESS"));
    EXPECT_FALSE(AplicativoFreedesktop::consumirInicioPeloBarramento());
    // A start by the system bus doesn't count, only one by the session bus.
    qputenv("DBUS_STARTER_BUS_TYPE", "system");
    EXPECT_FALSE(AplicativoFreedesktop::consumirInicioPeloBarramento());
}

TEST(AplicativoFreedesktop, WithoutABusNothingIsExported) {
    int reaberturas = 0;
    // Nothing listens at this address, so the connection is never made; building the object and
    // setting its callback must still work.
    AplicativoFreedesktop semBarramento(QDBusConnection::connectToBus("unix:path=/nonexistent/bus", "nenhum"), nome);
    semBarramento.aoReabrir([&] { ++reaberturas; });
    EXPECT_FALSE(semBarramento.exportado());
    EXPECT_EQ(reaberturas, 0);
    QDBusConnection::disconnectFromBus("nenhum");
}

// The control interface on the same object and name: its requests, its refusals, and a start
// by the bus for one of its calls.
TEST_F(AplicativoNoBarramento, TheControlInterfaceSharesTheObject) {
    auto exportado = exportar(app, true);
    std::vector<std::string> pedidos;
    plataforma::PedidosDeControle p;
    // The return value is the verdict: nullopt accepts the request, and a text refuses it and
    // travels back to the caller as the error message.
    p.ligar = [&](long long s) -> std::optional<std::string> {
        if (s < 0) return "no";
        pedidos.push_back("ligar " + std::to_string(s));
        return std::nullopt;
    };
    p.desligar = [&] { pedidos.push_back("desligar"); };
    p.alternar = [&] { pedidos.push_back("alternar"); };
    auto* controle = new plataforma::ControleDBus(*exportado, p, {false, false, 0, "", "telaAcesa", "x"});
    (void)controle;

    auto controlar = [&](const QString& metodo, const QVariantList& argumentos) {
        auto m = QDBusMessage::createMethodCall(nome, caminho, "com.sorvane.nembra.Controle", metodo);
        m.setArguments(argumentos);
        return lancador.call(m, QDBus::BlockWithGui, 5000);
    };
    // D-Bus arguments are typed, so the seconds are sent explicitly as a 64-bit integer and not as
    // a plain int.
    EXPECT_EQ(controlar("Ligar", {QVariant::fromValue(qlonglong(60))}).type(), QDBusMessage::ReplyMessage);
    const QDBusMessage recusa = controlar("Ligar", {QVariant::fromValue(qlonglong(-1))});
    EXPECT_EQ(recusa.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
    EXPECT_EQ(recusa.errorMessage(), "no");
    EXPECT_EQ(controlar("Alternar", {}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(controlar("Desligar", {}).type(), QDBusMessage::ReplyMessage);

    // The actions, with and without their parameter.
    struct Caso {
        QString acao;
        QVariantList parametro;
        bool aceita;
    };
    // ligar takes no parameter or one whole number, as an integer or as a double such as 120.0;
    // 1.5, a text, a negative number and two parameters are refused. ligar-30-min carries its time
    // in its name. desligar accepts no parameter, and sair is not an action here.
    const std::vector<Caso> casos{
        {"ligar", {}, true},
        {"ligar", {QVariant::fromValue(QDBusVariant(int(90)))}, true},
        {"ligar", {QVariant::fromValue(QDBusVariant(120.0))}, true},
        {"ligar", {QVariant::fromValue(QDBusVariant(1.5))}, false},
        {"ligar", {QVariant::fromValue(QDBusVariant(QString("15m")))}, false},
        {"ligar", {QVariant::fromValue(QDBusVariant(int(-4)))}, false},
        {"ligar", {QVariant::fromValue(QDBusVariant(1)), QVariant::fromValue(QDBusVariant(2))}, false},
        {"ligar-30-min", {}, true},
        {"desligar", {}, true},
        {"desligar", {QVariant::fromValue(QDBusVariant(1))}, false},
        {"alternar", {}, true},
        {"sair", {}, false},
    };
    for (const auto& c : casos) {
        const QDBusMessage r = chamar(QStringLiteral("ActivateAction"), {c.acao, c.parametro, QVariantMap{}});
        EXPECT_EQ(r.type() == QDBusMessage::ReplyMessage, c.aceita) << c.acao.toStdString();
        if (!c.aceita) {
            EXPECT_EQ(r.errorName(), "org.freedesktop.DBus.Error.InvalidArgs");
        }
    }
    // The first three come from the direct calls, the rest from the accepted actions in table
    // order. ligar without a parameter arrives as 0 and ligar-30-min as 30 x 60 = 1800. Refused
    // requests leave no entry, the -1 above included.
    EXPECT_EQ(pedidos, (std::vector<std::string>{"ligar 60", "alternar", "desligar", "ligar 0", "ligar 90", "ligar 120",
                                                 "ligar 1800", "desligar", "alternar"}));
    // The bus started us for those calls: the launcher's next Activate is the user opening it.
    EXPECT_EQ(ativar().type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(reaberturas, 1);
}

// Ligar answers once the lock has: success while it holds, the lock's refusal as an error of
// its own with the status sentence, and at once when the lock answered at once.
TEST_F(AplicativoNoBarramento, LigarAnswersWithTheLocksAnswer) {
    auto exportado = exportar(app);
    // Stands for a lock that hasn't answered yet. The control object reads it through the last
    // function in p, and the test flips it by hand.
    bool emEspera = false;
    plataforma::PedidosDeControle p{[](long long) { return std::optional<std::string>(); }, [] {}, [] {},
                                    [&] { return emEspera; }};
    auto* controle = new plataforma::ControleDBus(*exportado, p, {false, false, 0, "", "telaAcesa", "Dormindo"});
    auto ligar = [&] {
        auto m = QDBusMessage::createMethodCall(nome, caminho, "com.sorvane.nembra.Controle", "Ligar");
        m << qlonglong(900);
        return lancador.call(m, QDBus::BlockWithGui, 10000);
    };
    const plataforma::SituacaoDeControle presa{true, false, 1, "manual", "telaAcesa", "Faltam 15 min"};
    // Its last text is the status sentence the caller must get back as the error message.
    const plataforma::SituacaoDeControle recusada{false, true, 0, "", "telaAcesa", "Não consegui manter o Mac acordado"};

    EXPECT_EQ(ligar().type(), QDBusMessage::ReplyMessage);  // nothing pending: at once

    struct Caso {
        plataforma::SituacaoDeControle depois;
        bool aceita;
    };
    for (const Caso& c : {Caso{recusada, false}, Caso{presa, true}}) {
        // Set before the call, or Ligar would answer at once, as it just did above.
        emEspera = true;
        // A redraw while the answer is pending answers nothing (a refusal would then come back
        // as a success); the one after the answer does.
        QTimer::singleShot(100, [&] {
            controle->publicar({false, false, 1, "manual", "telaAcesa", "Faltam 15 min"});
            QTimer::singleShot(200, [&] {
                // The flag falls before publicar(), which is what releases the waiting answer. The
                // other way round, this would be one more redraw during the wait and the call
                // would run into its timeout.
                emEspera = false;
                controle->publicar(c.depois);
            });
        });
        // Blocks for about 300 ms: both timers fire inside this call's event loop, the first after
        // 100 ms and the second 200 ms later. What they capture by reference is still alive
        // because the call returns only after the answer.
        const QDBusMessage r = ligar();
        EXPECT_EQ(r.type() == QDBusMessage::ReplyMessage, c.aceita);
        if (!c.aceita) {
            // An error name apart from InvalidArgs, so a caller can tell a lock that refused from
            // a request that was malformed.
            EXPECT_EQ(r.errorName(), plataforma::ControleDBus::erroDaTrava);
            EXPECT_EQ(r.errorMessage(), "Não consegui manter o Mac acordado");
        }
    }
}

// Below the battery level a call that asks for the machine awake is taken and answered as what it
// is, nothing held; calls that ask for nothing awake are not.
TEST_F(AplicativoNoBarramento, TheBatteryGuardAnswersWhatAsksForTheMachineAwakeWithTheLocksError) {
    auto exportado = exportar(app);
    // These functions accept whatever they get and nothing is ever pending, so a refusal below can
    // only come from the battery guard.
    plataforma::PedidosDeControle p{[](long long) { return std::optional<std::string>(); }, [] {}, [] {},
                                    [] { return false; }};
    p.segurar = [](const std::string&, const std::string&, const std::string&) { return std::optional<std::string>(); };
    p.soltar = [](const std::string&) {};
    p.ligarAte = [](long long) { return std::optional<std::string>(); };
    p.ligarAteAHora = [](int, int) { return std::optional<std::string>(); };
    p.definirBateriaMinima = [](int) { return std::optional<std::string>(); };
    // The last two values, left out in the other tests, are what puts the guard in force.
    plataforma::SituacaoDeControle guarda{false, false, 0, "", "telaAcesa", "Desligado pela bateria baixa", 10, true};
    new plataforma::ControleDBus(*exportado, p, guarda);
    struct Caso {
        const char* metodo;
        QVariantList argumentos;
        bool recusada;
    };
    // Alternar is refused because the situation is not awake, so toggling would mean turning on.
    // DefinirBateriaMinima gets through, so the level can still be changed while the guard is in
    // force.
    const Caso casos[] = {
        {"Ligar", {qlonglong(900)}, true},
        {"LigarAte", {qlonglong(4'000'000'000'000)}, true},
        {"LigarAteAHora", {18, 30}, true},
        {"Alternar", {}, true},
        {"Segurar", {QStringLiteral("make"), QString()}, true},
        {"Desligar", {}, false},
        {"Soltar", {}, false},
        {"DefinirBateriaMinima", {0}, false},
    };
    for (const auto& c : casos) {
        auto m = QDBusMessage::createMethodCall(nome, caminho, "com.sorvane.nembra.Controle", c.metodo);
        m.setArguments(c.argumentos);
        const QDBusMessage r = lancador.call(m, QDBus::BlockWithGui, 10000);
        EXPECT_EQ(r.type() == QDBusMessage::ErrorMessage, c.recusada) << c.metodo << " " << r.errorMessage().toStdString();
        if (c.recusada) {
            EXPECT_EQ(r.errorName(), plataforma::ControleDBus::erroDaTrava) << c.metodo;
            // The message is the text of the current situation, not one made up for the method
            // called.
            EXPECT_EQ(r.errorMessage(), "Desligado pela bateria baixa") << c.metodo;
        }
    }
}

TEST_F(AplicativoNoBarramento, TheSituationReadsBackWithTheBusTypes) {
    auto exportado = exportar(app);
    plataforma::PedidosDeControle p{[](long long) { return std::optional<std::string>(); }, [] {}, [] {}, [] { return false; }};
    const plataforma::SituacaoDeControle inicial{false, false, 0, "", "telaAcesa", "Dormindo normalmente"};
    auto* controle = new plataforma::ControleDBus(*exportado, p, inicial);
    auto ler = [&] {
        auto m = QDBusMessage::createMethodCall(nome, caminho, "org.freedesktop.DBus.Properties", "GetAll");
        m << QStringLiteral("com.sorvane.nembra.Controle");
        // The reply carries a map of variants still in its wire form, and qdbus_cast unpacks it.
        // With no argument in the reply, value(0) gives an invalid QVariant and the map comes out
        // empty, so the checks fail instead of crashing.
        return qdbus_cast<QVariantMap>(lancador.call(m, QDBus::BlockWithGui, 5000).arguments().value(0));
    };
    QVariantMap tudo = ler();
    EXPECT_EQ(tudo.value("Acordado").metaType().id(), QMetaType::Bool);
    // The type matters as much as the value: the end is in milliseconds, and the 1'767'000'000'000
    // used below is far beyond the 2'147'483'647 a 32-bit integer can hold.
    EXPECT_EQ(tudo.value("Fim").metaType().id(), QMetaType::LongLong);
    EXPECT_EQ(tudo.value("Texto").toString(), "Dormindo normalmente");

    auto depois = inicial;
    depois.acordado = true;
    depois.fimEmMs = 1'767'000'000'000;
    depois.motivo = "manual";
    // A later GetAll must show the published situation. Modo was not touched in the copy, so it
    // has to read as before.
    controle->publicar(depois);
    tudo = ler();
    EXPECT_EQ(tudo.value("Acordado").toBool(), true);
    EXPECT_EQ(tudo.value("Fim").toLongLong(), 1'767'000'000'000);
    EXPECT_EQ(tudo.value("Motivo").toString(), "manual");
    EXPECT_EQ(tudo.value("Modo").toString(), "telaAcesa");
}
