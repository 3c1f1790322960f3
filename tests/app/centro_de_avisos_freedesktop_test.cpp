// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QThread>
#include <atomic>

#include "app/status/avisos.hpp"
#include "plataforma/linux/avisos/centro_de_avisos_freedesktop.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/servidor_de_avisos.hpp"
#include "tests/support/textos_de_teste.hpp"

using namespace lumora;

namespace {

const QString nomeDoServidor = QStringLiteral("org.freedesktop.Notifications");

// The presenter on the freedesktop centre, against a test server on a private bus.
class AvisosNoBarramento : public ::testing::Test {
protected:
    // The presenter goes first, since it uses the centre, then the centre and the servers, and the
    // connections they were given are closed last. The private bus is a member and outlives this
    // method, so it is still there for all of it.
    void TearDown() override {
        avisos.reset();
        centro.reset();
        servidores.clear();
        for (const auto& nome : conexoes) QDBusConnection::disconnectFromBus(nome);
    }

    QDBusConnection conectar(const QString& papel) {
        // Qt keeps connections by name for the whole process, so the counter is static: names such
        // as "cliente1" and "servidor2" do not come back in a later test and pick up a connection
        // of an earlier one.
        static std::atomic<int> contador{0};
        const QString nome = papel + QString::number(++contador);
        // Remembered for TearDown(), which closes connections by name. The order matters as well:
        // one test takes the first entry to be the client's.
        conexoes << nome;
        return barramento.conectar(nome);
    }

    // The reference returned stays valid when another server is added, because the vector holds
    // pointers, but not after servidores.clear().
    ServidorDeAvisos& abrirServidor(QStringList capacidades = {"actions", "body", "sound"}) {
        servidores.push_back(std::make_unique<ServidorDeAvisos>(conectar("servidor"), std::move(capacidades)));
        EXPECT_TRUE(servidores.back()->abrir());
        return *servidores.back();
    }

    // Needs no server on the bus, so a test may open one before, after or not at all.
    void criarCentro() {
        auto cliente = conectar("cliente");
        // Kept so that a test can send a signal straight to this client instead of broadcasting
        // it.
        nomeDoCliente = cliente.baseService();
        centro = std::make_shared<plataforma::CentroDeAvisosFreedesktop>(
            cliente, "Nembra", "/opt/Nembra.app/Contents/Resources/olho-aberto.svg", "com.sorvane.nembra");
    }

    void criarAvisos() {
        criarCentro();
        avisos = std::make_unique<Avisos>(
            [this](Gatilho g) {
                dispensados.push_back(g);
                // Once a dismissal runs off the main thread this stays false, whatever later ones
                // do.
                noPrincipal = noPrincipal && QThread::currentThread() == QCoreApplication::instance()->thread();
            },
            centro, tabela);
    }

    // The server's notifications once there are `n` of them.
    const std::vector<ServidorDeAvisos::Notificacao>& notificacoes(ServidorDeAvisos& s, std::size_t n) {
        EXPECT_TRUE(esperarAte([&] { return s.notificacoes().size() >= n; }));
        // The wait ends at `n` or more, so this second check catches notifications beyond those
        // expected that have arrived by then.
        EXPECT_EQ(s.notificacoes().size(), n);
        return s.notificacoes();
    }

    // Once the bus daemon answers this connection, it has routed everything the connection sent before.
    static void atravessar(QDBusConnection conexao) { conexao.interface()->isServiceRegistered(nomeDoServidor); }

    // Declared first and therefore destroyed last, after everything that talks over it.
    BarramentoPrivado barramento;
    QStringList conexoes;
    QString nomeDoCliente;  // the client's unique name on the bus
    std::vector<std::unique_ptr<ServidorDeAvisos>> servidores;
    TextosDeTeste tabela{{{"Desligar", "Turn Off"}}};
    std::shared_ptr<plataforma::CentroDeAvisosFreedesktop> centro;
    std::unique_ptr<Avisos> avisos;
    std::vector<Gatilho> dispensados;
    bool noPrincipal = true;
};

TEST_F(AvisosNoBarramento, AnEmptyListAsksTheServerNothing) {
    auto& servidor = abrirServidor();
    criarAvisos();
    // Waiting for the creation's query fixes its place in the list of calls before the test adds
    // its own.
    ASSERT_TRUE(esperarAte([&] { return servidor.metodos().size() == 1; }));  // the permission state
    avisos->mostrar({}, Modo::telaAcesa, {});
    // A notice that does cause calls serves as a marker: the bus keeps the order of one
    // connection's messages, so anything the empty list had sent would be on record before this
    // Notify.
    avisos->mostrar({Aviso::ligou(Gatilho::tomada)}, Modo::telaAcesa, {});
    notificacoes(servidor, 1);
    // The first query is the creation's and the second is the authorisation for the one notice. A
    // third would mean that the empty list had asked too.
    EXPECT_EQ(servidor.metodos(), (QStringList{"GetCapabilities", "GetCapabilities", "Notify"}));
}

TEST_F(AvisosNoBarramento, NoticesBecomeNotifyCallsInOrderWithTheButtonOnlyWhenATriggerTurnedOn) {
    auto& servidor = abrirServidor();
    criarAvisos();
    avisos->mostrar({Aviso::ligou(Gatilho::tomada), Aviso::desligou(Gatilho::monitor), Aviso::tempoAcabou(900)},
                    Modo::telaAcesa, {});
    const auto& n = notificacoes(servidor, 3);
    // These hints do not depend on the notice: one is the identifier given to the centre, the
    // other stands for the default sound that each request asks for.
    const QVariantMap dicas{{"desktop-entry", "com.sorvane.nembra"}, {"sound-name", "message-new-instant"}};
    for (const auto& cada : n) {
        EXPECT_EQ(cada.app, "Nembra");
        // Zero asks for a new notification instead of replacing an earlier one.
        EXPECT_EQ(cada.substitui, 0u);
        // The centre was given a plain path and sends it as a file URL.
        EXPECT_EQ(cada.icone, "file:///opt/Nembra.app/Contents/Resources/olho-aberto.svg");
        EXPECT_EQ(cada.dicas, dicas);
        EXPECT_EQ(cada.expira, -1);
    }
    EXPECT_EQ(n[0].titulo, "Nembra: ligado");
    EXPECT_EQ(n[0].corpo, "O carregador foi conectado, a tela vai ficar acesa.");
    // Actions travel as a flat list of key and label in turn, so these two strings are a single
    // button: the key comes back in the answer, the label is what gets translated.
    EXPECT_EQ(n[0].acoes, (QStringList{"desligar", "Turn Off"}));
    EXPECT_EQ(n[1].titulo, "Nembra: desligado");
    EXPECT_EQ(n[1].corpo, "O monitor externo foi desconectado.");
    EXPECT_TRUE(n[1].acoes.isEmpty());
    EXPECT_EQ(n[2].titulo, "Nembra: desligado");
    // The notice was made with 900 seconds, which the text gives as 900 / 60 = 15 minutes.
    EXPECT_EQ(n[2].corpo, "O tempo de 15 min acabou.");
    EXPECT_TRUE(n[2].acoes.isEmpty());
}

TEST_F(AvisosNoBarramento, IdenticalNoticesShowTwice) {
    auto& servidor = abrirServidor();
    criarAvisos();
    avisos->mostrar({Aviso::desligou(Gatilho::tomada), Aviso::desligou(Gatilho::tomada)}, Modo::macLigado, {});
    const auto& n = notificacoes(servidor, 2);
    EXPECT_EQ(n[0].corpo, n[1].corpo);
    // Equal texts must not be merged: had the second call named the first one's id here, only one
    // notification would remain on screen.
    EXPECT_EQ(n[0].substitui, 0u);
    EXPECT_EQ(n[1].substitui, 0u);
}

TEST_F(AvisosNoBarramento, DesligarDismissesTheTriggerOnTheMainThreadAndABodyClickDoesNothing) {
    auto& servidor = abrirServidor();
    criarAvisos();
    avisos->mostrar({Aviso::ligou(Gatilho::app)}, Modo::macLigado, "Notas");
    // The server picks this number when it accepts the notification, and answers refer to it
    // rather than to the identifier of the request.
    const uint id = notificacoes(servidor, 1)[0].id;
    EXPECT_EQ(servidor.notificacoes()[0].corpo, "O app Notas foi aberto, o Mac vai ficar ligado.");
    // Both come from the server in this order, so the click is handled before the button.
    servidor.invocarAcao(id, "default");
    servidor.invocarAcao(id, "desligar");
    ASSERT_TRUE(esperarAte([&] { return !dispensados.empty(); }));
    // Exactly one entry: had the click on the body dismissed as well, it would have been first in
    // the list.
    EXPECT_EQ(dispensados, std::vector<Gatilho>{Gatilho::app});
    EXPECT_TRUE(noPrincipal);
}

TEST_F(AvisosNoBarramento, AnswersFromAnyoneButTheServerOrForIdsNotOursAreIgnored) {
    auto& servidor = abrirServidor();
    criarAvisos();
    avisos->mostrar({Aviso::ligou(Gatilho::app), Aviso::ligou(Gatilho::monitor), Aviso::ligou(Gatilho::tomada)},
                    Modo::telaAcesa, {});
    // A copy instead of a reference, so these ids do not depend on what the server does to its own
    // list afterwards.
    const auto n = notificacoes(servidor, 3);

    // A connection of its own gives the intruder another unique name on the bus, so its signals
    // carry a sender that does not own the notification service.
    auto intruso = conectar("intruso");
    // The id and the key are both valid here, so the sender is the only reason left to ignore it.
    ServidorDeAvisos::emitirAcao(intruso, n[0].id, "desligar");
    // Aimed straight at us, past any match rule.
    auto dirigido = QDBusMessage::createTargetedSignal(nomeDoCliente, "/org/freedesktop/Notifications",
                                                       "org.freedesktop.Notifications", "ActionInvoked");
    dirigido << n[0].id << QStringLiteral("desligar");
    intruso.send(dirigido);
    // Makes sure that both forged signals have been routed to the client before the server sends
    // anything, so they cannot turn up after the final check.
    atravessar(intruso);

    servidor.invocarAcao(n.back().id + 100, "desligar");  // never posted
    // The closing comes before the action on the same connection, so the client has already
    // forgotten the id when the action arrives.
    servidor.fechar(n[1].id);
    servidor.invocarAcao(n[1].id, "desligar");  // closed: no longer ours
    // The only answer that counts, sent last as a marker: once it has taken effect, those before
    // it have been handled.
    servidor.invocarAcao(n[2].id, "desligar");
    ASSERT_TRUE(esperarAte([&] { return !dispensados.empty(); }));
    // An earlier signal wrongly accepted would add `app` or `monitor` in front of this one.
    EXPECT_EQ(dispensados, std::vector<Gatilho>{Gatilho::tomada});
}

TEST_F(AvisosNoBarramento, NoServerMeansDeniedUntilOneAppears) {
    criarAvisos();
    ASSERT_TRUE(esperarAte([&] { return avisos->negado(); }));
    // With no server to take it, this notice has to be dropped. The list of calls checked further
    // down would show a Notify if it had been kept for the next server.
    avisos->mostrar({Aviso::ligou(Gatilho::tomada)}, Modo::telaAcesa, {});
    // The daemon has refused that authorisation before any server can own the name.
    atravessar(QDBusConnection(conexoes.first()));  // the client's
    EXPECT_TRUE(avisos->negado());

    auto& servidor = abrirServidor();
    // The state is asked for anew, since the refusal came from a time when nobody owned the name.
    avisos->atualizarPermissao();
    ASSERT_TRUE(esperarAte([&] { return !avisos->negado(); }));
    // One query and no Notify: the notice refused earlier does not surface on the new server.
    EXPECT_EQ(servidor.metodos(), QStringList{"GetCapabilities"});

    // The server that appeared is followed as the name's owner.
    avisos->mostrar({Aviso::ligou(Gatilho::monitor)}, Modo::telaAcesa, {});
    // The button only works if the centre accepts this server as the sender, although it appeared
    // after the centre was created.
    servidor.invocarAcao(notificacoes(servidor, 1)[0].id, "desligar");
    ASSERT_TRUE(esperarAte([&] { return !dispensados.empty(); }));
    EXPECT_EQ(dispensados, std::vector<Gatilho>{Gatilho::monitor});
}

TEST_F(AvisosNoBarramento, AServerWithoutActionsGetsNoButtons) {
    auto& servidor = abrirServidor({"body"});
    criarAvisos();
    // The notice belongs to a category with a button, so the missing button can only come from
    // what the server says it can do.
    avisos->mostrar({Aviso::ligou(Gatilho::tomada)}, Modo::telaAcesa, {});
    EXPECT_TRUE(notificacoes(servidor, 1)[0].acoes.isEmpty());
    // Lacking buttons is not a refusal: the notice is still shown and the permission stands.
    EXPECT_FALSE(avisos->negado());
}

TEST_F(AvisosNoBarramento, ANewServerDoesNotInheritTheIdsOfTheOldOne) {
    // A pointer, because this server is destroyed halfway through the test; a reference would
    // suggest that it lasts.
    auto* primeiro = &abrirServidor();
    criarAvisos();
    avisos->mostrar({Aviso::ligou(Gatilho::app)}, Modo::telaAcesa, {});
    const uint id = notificacoes(*primeiro, 1)[0].id;
    // The old server has to go before the next one claims the same name. From here on `primeiro`
    // points to nothing valid.
    servidores.clear();

    auto& segundo = abrirServidor();
    // Sent before the new notice is posted. Had the centre kept the old id, this would dismiss
    // `app` and show up first in the final list.
    segundo.invocarAcao(id, "desligar");  // the same number, but not a notification of ours
    avisos->mostrar({Aviso::ligou(Gatilho::tomada)}, Modo::telaAcesa, {});
    const uint novo = notificacoes(segundo, 1)[0].id;
    // Fatal, because the test only means something if both servers give out the same number: equal
    // ids are what could confuse the old notice with the new one.
    ASSERT_EQ(novo, id);  // servers number from the same start
    segundo.invocarAcao(novo, "desligar");
    ASSERT_TRUE(esperarAte([&] { return !dispensados.empty(); }));
    EXPECT_EQ(dispensados, std::vector<Gatilho>{Gatilho::tomada});
}

// The centre on its own: what reaches the delegate.
class CentroNoBarramento : public AvisosNoBarramento {
protected:
    // Here the test takes the presenter's place: `avisos` stays null, and the category and the
    // delegate are registered by hand.
    void SetUp() override {
        criarCentro();
        centro->definirCategorias({{"ligou", {{"desligar", "Turn Off"}}}});
        // Records each answer and completes it at once. The second callback, for presenting, is
        // left empty.
        centro->definirDelegado({[this](const plataforma::RespostaAoAviso& r, std::function<void()> concluir) {
                                     respostas.push_back(r);
                                     concluir();
                                 },
                                 {}});
    }

    void postar(const std::string& identificador, bool comBotao) {
        // Title "t", body "c" and the default sound, with no category and no user info yet.
        plataforma::PedidoDeAviso pedido{identificador, {"t", "c", true, {}, {}}};
        // The button comes from the category alone; the user info is what an answer should bring
        // back with it.
        if (comBotao) {
            pedido.conteudo.categoria = "ligou";
            pedido.conteudo.infoDoUsuario = {{"gatilho", "app"}};
        }
        centro->adicionar(pedido);
    }

    std::vector<plataforma::RespostaAoAviso> respostas;
};

TEST_F(CentroNoBarramento, AnswersCarryTheRequestAndItsUserInfoForOfferedKeysAndClicksOnly) {
    auto& servidor = abrirServidor();
    bool autorizado = false;
    // Asked before the notices, as the presenter does, though without waiting for the answer
    // before posting them.
    centro->pedirAutorizacao(plataforma::autorizarAlerta, [&](bool c) { autorizado = c; });
    postar("sem-botao", false);
    postar("com-botao", true);
    ASSERT_TRUE(esperarAte([&] { return autorizado; }));
    const auto n = notificacoes(servidor, 2);
    EXPECT_TRUE(n[0].acoes.isEmpty());
    // The two answers to be ignored go out before the two that count, so a wrongly accepted one
    // would push its way into the first two places.
    servidor.invocarAcao(n[0].id, "desligar");  // not offered on that one
    servidor.invocarAcao(n[1].id, "ligar");     // never offered at all
    // A click on the notification itself needs no button, so it is accepted even where no action
    // was offered.
    servidor.invocarAcao(n[0].id, "default");
    servidor.invocarAcao(n[1].id, "desligar");
    ASSERT_TRUE(esperarAte([&] { return respostas.size() >= 2; }));
    // Answers name the request by its own identifier, not by the server's number, and carry the
    // user info it was posted with, empty for the first.
    const std::vector<plataforma::RespostaAoAviso> esperadas{
        {"sem-botao", {}, "default"},
        {"com-botao", {{"gatilho", "app"}}, "desligar"},
    };
    EXPECT_EQ(respostas, esperadas);
}

TEST_F(CentroNoBarramento, AServerKnownToLackActionsGetsNoneAndCannotAnswerWithThem) {
    auto& servidor = abrirServidor({"body"});
    std::optional<plataforma::EstadoDaAutorizacao> estado;
    centro->obterEstadoDaAutorizacao([&](plataforma::EstadoDaAutorizacao e) { estado = e; });
    // The notice must wait for this answer, because it is what tells the centre that the server
    // has no actions.
    ASSERT_TRUE(esperarAte([&] { return estado.has_value(); }));
    EXPECT_EQ(estado, plataforma::EstadoDaAutorizacao::autorizado);
    postar("com-botao", true);
    const uint id = notificacoes(servidor, 1)[0].id;
    EXPECT_TRUE(servidor.notificacoes()[0].acoes.isEmpty());
    // The server sends a key that was never offered to it; the click that follows is valid and
    // marks the point where both have been handled.
    servidor.invocarAcao(id, "desligar");
    servidor.invocarAcao(id, "default");
    ASSERT_TRUE(esperarAte([&] { return !respostas.empty(); }));
    // The user info is kept even though the button was left out, so the click still says which
    // trigger the notice was about.
    EXPECT_EQ(respostas, (std::vector<plataforma::RespostaAoAviso>{{"com-botao", {{"gatilho", "app"}}, "default"}}));
}

TEST_F(CentroNoBarramento, NoServerIsARefusal) {
    std::optional<plataforma::EstadoDaAutorizacao> estado;
    std::optional<bool> concedida;
    centro->obterEstadoDaAutorizacao([&](plataforma::EstadoDaAutorizacao e) { estado = e; });
    centro->pedirAutorizacao(plataforma::autorizarAlerta | plataforma::autorizarSom, [&](bool c) { concedida = c; });
    // Both calls must be answered without a server: a callback that never ran would leave the
    // caller waiting, and this wait would fail.
    ASSERT_TRUE(esperarAte([&] { return estado && concedida; }));
    EXPECT_EQ(estado, plataforma::EstadoDaAutorizacao::negado);
    // An optional without a value is not equal to false, so this also proves that an answer came.
    EXPECT_EQ(concedida, false);
}

}  // namespace
