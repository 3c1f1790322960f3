// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "sorvkit/um_so_aberto.hpp"

namespace U = sorvkit::UmSoAberto;

// Tests the rules that keep one copy of the app running, using doubles that follow a script and
// log what is asked of them. fecharCopiasAntigas works from a list of processes, played by Mundo
// on a simulated clock, whereas ocuparASessao negotiates with the owner of a session name, played
// by Sessao. The tests set up the script, run the function and compare the log, so the order of
// the requests is checked along with the outcome. The bundle comparison at the end runs on real
// folders and a real link.
TEST(UmSoAberto, ParaFecharLeavesOutOnlyTheOwnProcess) {
    // The order and the duplicates of the input survive: without 7, the list 3, 7, 5, 3 becomes 3,
    // 5, 3.
    EXPECT_EQ(U::paraFechar(7, {3, 7, 5, 3}), (std::vector<std::int32_t>{3, 5, 3}));
    EXPECT_EQ(U::paraFechar(7, {}), std::vector<std::int32_t>{});
    EXPECT_EQ(U::paraFechar(7, {7, 7}), std::vector<std::int32_t>{});
    // Neither 0 nor a negative number is special; the filter only compares with the own process.
    EXPECT_EQ(U::paraFechar(-1, {0, -1, 2}), (std::vector<std::int32_t>{0, 2}));
}

// A name counts when it contains PROVA or AUTOTEST in capitals at any position, so XAUTOTESTX
// matches, while AUTO_TEST does not because the underscore splits the word.
TEST(UmSoAberto, TestRunsAreToldByTheVariableNamesOnly) {
    struct Caso {
        std::vector<std::string> nomes;
        bool emProva;
    };
    const std::vector<Caso> casos{
        {{"HOME", "PATH"}, false},
        {{"PROVA"}, true},
        {{"HOME", "MINHA_PROVA_2"}, true},
        {{"XAUTOTESTX"}, true},
        {{"AUTOTESTE"}, true},
        {{"prova", "Prova", "autotest", "AUTO_TEST"}, false},  // other letters or case
        {{}, false},
    };
    for (const auto& c : casos) EXPECT_EQ(U::emProva(c.nomes), c.emProva) << ::testing::PrintToString(c.nomes);
}

namespace {

// Copies that quit after a given number of looks at them once asked (-1: never), on a clock
// that only moves while the test's event loop is served.
struct Mundo {
    // The defaults describe a copy that is still running, has not been asked to quit, and will be
    // gone at the first look after a request.
    struct Copia {
        bool pediuTermino = false;
        bool forcada = false;
        int quitaDepois = 0;  // looks after the request before it reports itself ended
        // Counts only the looks made after the request, because terminou returns earlier for a
        // copy that was not asked.
        int olhadas = 0;
    };
    // Accessed with the index operator, which adds a default copy for an unknown process, so a
    // test needs to set up only the copies that behave differently.
    std::map<std::int32_t, Copia> copias;
    std::vector<std::int32_t> ordem;  // what the platform lists, own process included
    std::vector<std::string> consultas;
    // One log for both kinds of request and all copies, so tests can check their relative order.
    std::vector<std::string> pedidos;
    int fatias = 0;

    // One served slice is a tenth of a second. Dividing the whole count avoids the rounding error
    // that repeated adding of 0.1 would build up: 30 slices give 3.0.
    double agora() const { return fatias / 10.0; }
};

// A handle holds just the process number and a reference to Mundo. The state lives there, so it
// outlasts the handles and the test can read it afterwards; Mundo must therefore outlive them.
class AbertoDeTeste : public plataforma::AplicativoAberto {
public:
    AbertoDeTeste(Mundo& m, std::int32_t pid) : m_(m), pid_(pid) {}
    std::int32_t processo() const override { return pid_; }
    bool terminar() override {
        m_.copias[pid_].pediuTermino = true;
        m_.pedidos.push_back("terminar " + std::to_string(pid_));
        return true;
    }
    // Asking changes the state, although the method is const: each call after the request uses up
    // one look. With quitaDepois = 2 the comparisons are 0 >= 2, 1 >= 2 and 2 >= 2, so the third
    // look is the first to report the end.
    bool terminou() const override {
        auto& c = m_.copias[pid_];
        // Force comes first, so it also ends a copy whose quitaDepois is -1.
        if (c.forcada) return true;
        if (!c.pediuTermino || c.quitaDepois < 0) return false;
        return c.olhadas++ >= c.quitaDepois;
    }
    bool forcarTermino() override {
        m_.copias[pid_].forcada = true;
        m_.pedidos.push_back("forcar " + std::to_string(pid_));
        return true;
    }

private:
    Mundo& m_;
    std::int32_t pid_;
};

class AbertosDeTeste : public plataforma::AplicativosAbertos {
public:
    explicit AbertosDeTeste(Mundo& m) : m_(m) {}
    // Returns a handle for every listed process whatever the identifier, and logs the identifier
    // for the test to check. The own process is included, so leaving it out is up to the code
    // under test.
    std::vector<std::unique_ptr<plataforma::AplicativoAberto>> comIdentificador(const std::string& id) override {
        m_.consultas.push_back(id);
        std::vector<std::unique_ptr<plataforma::AplicativoAberto>> v;
        for (auto pid : m_.ordem) v.push_back(std::make_unique<AbertoDeTeste>(m_, pid));
        return v;
    }

private:
    Mundo& m_;
};

// A context that passes the guards: a path ending in .app, an identifier, a harmless variable name
// and 10 as the own process. Tests spoil one part at a time.
U::Contexto contexto(std::vector<std::string> ambiente = {"HOME"}) {
    return U::Contexto{"/home/u/Applications/Nembra.app", "com.sorvane.nembra", std::move(ambiente), 10};
}

// Runs the closing with a simulated wait. The first function tells the time and the second serves
// one slice; as time advances only in the second, a timeout is reached without any real delay.
void fechar(Mundo& m, const U::Contexto& c) {
    AbertosDeTeste abertos(m);
    U::fecharCopiasAntigas(c, abertos, U::Espera{[&m] { return m.agora(); }, [&m](double s) {
                                                     EXPECT_DOUBLE_EQ(s, U::fatia);
                                                     ++m.fatias;
                                                 }});
}

}  // namespace

TEST(UmSoAberto, GuardsTurnTheWholeOperationOff) {
    struct Caso {
        const char* porque;
        U::Contexto contexto;
    };
    auto semPacote = contexto();
    semPacote.caminhoDoPacote = "/home/u/build/Nembra";
    // The extension must match exactly; a path that merely contains ".app" is not a bundle.
    auto outraExtensao = contexto();
    outraExtensao.caminhoDoPacote = "/home/u/Nembra.apps";
    auto semIdentificador = contexto();
    semIdentificador.identificador.reset();
    const std::vector<Caso> casos{
        {"outside a bundle", semPacote},
        {"not exactly .app", outraExtensao},
        {"no identifier", semIdentificador},
        {"PROVA in a name, empty value", contexto({"HOME", "X_PROVA"})},
        {"AUTOTEST in a name", contexto({"RUN_AUTOTEST_1"})},
    };
    for (const auto& c : casos) {
        Mundo m;
        // Process 3 is another copy that could be closed, so an empty log shows that the guard
        // stopped the work.
        m.ordem = {3, 10};
        fechar(m, c.contexto);
        // Not even the list of copies may be requested, so the guards have to come before the
        // lookup.
        EXPECT_TRUE(m.consultas.empty()) << c.porque;
        EXPECT_TRUE(m.pedidos.empty()) << c.porque;
    }
}

TEST(UmSoAberto, NoOtherCopyMeansNoRequestAndNoWait) {
    Mundo m;
    m.ordem = {10};
    // The lowercase "prova" does not mark a test run, so the lookup still takes place.
    fechar(m, contexto({"HOME", "VALOR_COM_prova"}));
    EXPECT_EQ(m.consultas, std::vector<std::string>{"com.sorvane.nembra"});
    EXPECT_TRUE(m.pedidos.empty());
    EXPECT_EQ(m.fatias, 0);
}

TEST(UmSoAberto, CopiesThatQuitEndTheWaitAtTheNextLook) {
    Mundo m;
    m.ordem = {3, 10, 5};
    m.copias[3].quitaDepois = 0;  // gone at the first look
    m.copias[5].quitaDepois = 2;  // gone at the third
    fechar(m, contexto());
    EXPECT_EQ(m.pedidos, (std::vector<std::string>{"terminar 3", "terminar 5"}));
    // Copy 5 reports its end at the third look, with one slice served between looks: three looks,
    // two slices.
    EXPECT_EQ(m.fatias, 2);
    // Process 10 is in the list but is the own one, so it must not have been asked to quit.
    EXPECT_FALSE(m.copias[10].pediuTermino);
}

TEST(UmSoAberto, ACopyThatDoesNotReactIsForcedAfterThreeSecondsInTenthSlices) {
    Mundo m;
    m.ordem = {3, 10, 5};
    m.copias[3].quitaDepois = 0;
    m.copias[5].quitaDepois = -1;
    fechar(m, contexto());
    // Copy 3 is gone at once, but copy 5 never reacts and uses up the full wait: 30 slices of a
    // tenth make 3 seconds. Only copy 5 is then forced.
    EXPECT_EQ(m.fatias, 30);
    EXPECT_DOUBLE_EQ(m.agora(), 3.0);
    EXPECT_EQ(m.pedidos, (std::vector<std::string>{"terminar 3", "terminar 5", "forcar 5"}));
}

// The rule at start-up, on a session whose owners and answers each case scripts.
namespace {

struct Sessao {
    // How an owner gives up the name: on the first request, only when forced, or not at all.
    enum class Saida { logo, soForcada, nunca };
    // The defaults match the bundle path and identifier of contexto(), so an unchanged owner is
    // another process of the same bundle that agrees to reopen. Cases alter only what they are
    // about.
    struct Dono {
        std::int32_t pid = 42;
        std::optional<std::string> pacote = "/home/u/Applications/Nembra.app";
        std::optional<std::string> identificador = "com.sorvane.nembra";
        bool substituido = false;
        bool encerrado = false;
        plataforma::DonoDoNome::Reabertura reabre = plataforma::DonoDoNome::Reabertura::atendida;
        Saida sai = Saida::logo;
    };
    std::vector<plataforma::CopiasDaSessao::Pedido> pedidos;  // answers in turn; then "ours"
    // An empty entry in the list stands for one question that finds no owner.
    std::vector<std::optional<Dono>> donos;                   // owners in turn; then none
    int interromperNaEspera = -1;                             // the wait (from 0) a signal ends
    // Logs name requests, failed owner lookups, reopening, quit and force requests, and waits, in
    // the order they happen.
    std::vector<std::string> feito;
    int esperas = 0;
};

class DonoDeTeste : public plataforma::DonoDoNome {
public:
    DonoDeTeste(Sessao& s, Sessao::Dono d) : s_(s), d_(std::move(d)) {}
    std::int32_t processo() const override { return d_.pid; }
    std::optional<std::filesystem::path> pacote() const override { return d_.pacote; }
    std::optional<std::string> identificador() const override { return d_.identificador; }
    bool substituido() const override { return d_.substituido; }
    bool encerrado() const override { return d_.encerrado; }
    void pedirReabertura() override {
        s_.feito.push_back("reabrir " + std::to_string(d_.pid));
        pediu_ = true;
    }
    // The scripted answer appears only after the request; before that there is no answer, whatever
    // the script holds.
    Reabertura reabertura() const override { return pediu_ ? d_.reabre : Reabertura::semResposta; }
    // Returning true means that the request was delivered, not that the owner left; soltou tells
    // whether the name was released.
    bool terminar() override {
        s_.feito.push_back("terminar " + std::to_string(d_.pid));
        soltou_ = d_.sai == Sessao::Saida::logo;
        return true;
    }
    bool forcarTermino() override {
        s_.feito.push_back("forcar " + std::to_string(d_.pid));
        // Force also works on an owner that would have left when asked; only one scripted as nunca
        // keeps the name.
        soltou_ = d_.sai != Sessao::Saida::nunca;
        return true;
    }
    bool soltou() const override { return soltou_; }

private:
    Sessao& s_;
    Sessao::Dono d_;
    bool pediu_ = false;
    bool soltou_ = false;
};

class SessaoDeTeste : public plataforma::CopiasDaSessao {
public:
    explicit SessaoDeTeste(Sessao& s) : s_(s) {}
    // Uses up one scripted answer per call. An exhausted script grants the name, which is why most
    // cases need to list only the refusals.
    Pedido pedirNome() override {
        s_.feito.push_back("nome");
        if (s_.pedidos.empty()) return Pedido::nosso;
        const Pedido p = s_.pedidos.front();
        s_.pedidos.erase(s_.pedidos.begin());
        return p;
    }
    std::unique_ptr<plataforma::DonoDoNome> dono() override {
        // An exhausted list and an empty entry both mean no owner, but only the entry has to be
        // removed; erasing from an empty vector would be undefined.
        if (s_.donos.empty() || !s_.donos.front()) {
            if (!s_.donos.empty()) s_.donos.erase(s_.donos.begin());
            s_.feito.push_back("sem dono");
            return nullptr;
        }
        auto d = std::make_unique<DonoDeTeste>(s_, *s_.donos.front());
        s_.donos.erase(s_.donos.begin());
        return d;
    }
    // Returns at once without evaluating the condition. True means only that no signal interrupted
    // the wait, so the caller has to look for itself whether the owner answered or let go.
    bool esperar(const std::function<bool()>& pronto, double segundos) override {
        std::ostringstream linha;
        // Stream formatting drops the decimals of a whole number, so 10.0 is logged as "esperar
        // 10".
        linha << "esperar " << segundos;
        s_.feito.push_back(linha.str());
        // The counter is compared before it increases, so 0 interrupts the first wait and -1
        // matches none.
        if (s_.esperas++ == s_.interromperNaEspera) return false;
        (void)pronto;
        return true;
    }

private:
    Sessao& s_;
};

}  // namespace

TEST(UmSoAberto, TheSessionsOneCopyIsTheOwnerOfTheName) {
    using P = plataforma::CopiasDaSessao::Pedido;
    using R = plataforma::DonoDoNome::Reabertura;
    using S = Sessao::Saida;
    using D = U::Desfecho;
    const Sessao::Dono mesmo;
    Sessao::Dono outroCaminho;
    outroCaminho.pacote = "/tmp/Nembra.app";
    Sessao::Dono calado = mesmo;
    calado.reabre = R::semResposta;
    Sessao::Dono recusa = mesmo;
    recusa.reabre = R::recusada;
    // Built on the other path, so the reopening step is skipped and closing starts at once.
    Sessao::Dono teimoso = outroCaminho;
    teimoso.sai = S::soForcada;
    Sessao::Dono imortal = outroCaminho;
    imortal.sai = S::nunca;
    Sessao::Dono atualizado = mesmo;  // its executable was replaced by an update of the same bundle
    atualizado.substituido = true;
    Sessao::Dono alheio = mesmo;  // another program took the name
    alheio.pacote.reset();
    alheio.identificador.reset();
    // Differs from outroCaminho only in the identifier, yet must not be closed: the identifier has
    // to match before a different path counts as an old copy.
    Sessao::Dono outroApp = outroCaminho;
    outroApp.identificador = "com.sorvane.outro";
    // Like alheio it has neither bundle nor identifier; only encerrado separates them. This owner
    // is waited for and the name requested again, while the foreign one is left in place.
    Sessao::Dono morto = mesmo;  // ended, and the bus has not seen it yet
    morto.encerrado = true;
    morto.pacote.reset();
    morto.identificador.reset();
    Sessao::Dono escrito = mesmo;
    escrito.pacote = "/home/u/Applications/./Nembra.app/";

    struct Caso {
        const char* porque;
        std::vector<P> pedidos;
        std::vector<std::optional<Sessao::Dono>> donos;
        int interromper;
        D desfecho;
        std::vector<std::string> feito;
    };
    // A reopening request is given 10 seconds, and a release 3 after the quit request and 3 more
    // after force. Once the owner is gone the name is requested again, which may meet a new owner.
    // The last case stops after four rounds and continues without the name; a fifth request would
    // have been granted and logged.
    const std::vector<Caso> casos{
        {"the name is free", {}, {}, -1, D::seguir, {"nome"}},
        {"no session bus", {P::semBarramento}, {}, -1, D::seguir, {"nome"}},
        {"same bundle: it reopens and this start ends", {P::deOutro}, {mesmo}, -1, D::sair,
         {"nome", "reabrir 42", "esperar 10"}},
        {"same bundle spelt otherwise", {P::deOutro}, {escrito}, -1, D::sair, {"nome", "reabrir 42", "esperar 10"}},
        {"same bundle that refuses still runs", {P::deOutro}, {recusa}, -1, D::sair,
         {"nome", "reabrir 42", "esperar 10"}},
        {"same bundle that does not answer is hung: closed", {P::deOutro}, {calado}, -1, D::seguir,
         {"nome", "reabrir 42", "esperar 10", "terminar 42", "esperar 3", "nome"}},
        {"another bundle quits when asked", {P::deOutro}, {outroCaminho}, -1, D::seguir,
         {"nome", "terminar 42", "esperar 3", "nome"}},
        {"another bundle that ignores the request is forced", {P::deOutro}, {teimoso}, -1, D::seguir,
         {"nome", "terminar 42", "esperar 3", "forcar 42", "esperar 3", "nome"}},
        {"an updated executable of the same bundle is closed", {P::deOutro}, {atualizado}, -1, D::seguir,
         {"nome", "terminar 42", "esperar 3", "nome"}},
        {"an owner that is not this app is left alone", {P::deOutro}, {alheio}, -1, D::seguir, {"nome"}},
        {"another app under the name is left alone", {P::deOutro}, {outroApp}, -1, D::seguir, {"nome"}},
        {"asked to quit while waiting for the answer", {P::deOutro}, {calado}, 0, D::sair,
         {"nome", "reabrir 42", "esperar 10"}},
        {"asked to quit while waiting for the old copy", {P::deOutro}, {teimoso}, 0, D::sair,
         {"nome", "terminar 42", "esperar 3"}},
        {"the owner went between the two questions", {P::deOutro}, {std::nullopt}, -1, D::seguir,
         {"nome", "sem dono", "nome"}},
        {"the owner has ended and still holds the name", {P::deOutro}, {morto}, -1, D::seguir,
         {"nome", "esperar 3", "nome"}},
        {"a simultaneous start of the same bundle won the name after the old copy quit",
         {P::deOutro, P::deOutro},
         {outroCaminho, mesmo},
         -1,
         D::sair,
         {"nome", "terminar 42", "esperar 3", "nome", "reabrir 42", "esperar 10"}},
        {"a copy that cannot be ended: no endless rounds",
         {P::deOutro, P::deOutro, P::deOutro, P::deOutro},
         {imortal, imortal, imortal, imortal},
         -1,
         D::seguir,
         {"nome", "terminar 42", "esperar 3", "forcar 42", "esperar 3", "nome", "terminar 42", "esperar 3",
          "forcar 42", "esperar 3", "nome", "terminar 42", "esperar 3", "forcar 42", "esperar 3", "nome",
          "terminar 42", "esperar 3", "forcar 42", "esperar 3"}},
    };
    for (const auto& c : casos) {
        // Each case needs a fresh session, since the doubles use up the scripted answers and
        // owners.
        Sessao s;
        s.pedidos = c.pedidos;
        s.donos = c.donos;
        s.interromperNaEspera = c.interromper;
        // Started from the installed bundle; owners are named after the own process's identifier.
        SessaoDeTeste sessao(s);
        EXPECT_EQ(U::ocuparASessao(contexto(), sessao), c.desfecho) << c.porque;
        EXPECT_EQ(s.feito, c.feito) << c.porque;
    }
}

TEST(UmSoAberto, OutsideABundleWithoutAnIdentifierOrInATestRunNothingIsClosedOrHandedOver) {
    auto semPacote = contexto();
    semPacote.caminhoDoPacote = "/home/u/build/Nembra";
    auto semIdentificador = contexto();
    semIdentificador.identificador.reset();
    for (const auto& c : {semPacote, semIdentificador}) {
        Sessao s;
        SessaoDeTeste sessao(s);
        EXPECT_EQ(U::ocuparASessao(c, sessao), U::Desfecho::seguir);
        // Without a bundle or an identifier, not even the name is requested.
        EXPECT_TRUE(s.feito.empty());
    }
    // A test run takes the name only when it is free, and looks at no owner.
    Sessao s;
    s.pedidos = {plataforma::CopiasDaSessao::Pedido::deOutro};
    // This owner would agree to reopen, so the normal path would log "reabrir 42" and end the
    // start.
    s.donos = {Sessao::Dono{}};
    SessaoDeTeste sessao(s);
    EXPECT_EQ(U::ocuparASessao(contexto({"HOME", "NEMBRA_PROVA"}), sessao), U::Desfecho::seguir);
    EXPECT_EQ(s.feito, std::vector<std::string>{"nome"});
}

TEST(UmSoAberto, ABundleReachedThroughALinkIsTheSameBundle) {
    QTemporaryDir pasta;
    const std::filesystem::path raiz = pasta.path().toStdString();
    std::filesystem::create_directories(raiz / "lib/nembra/Nembra.app/Contents");
    std::filesystem::create_directories(raiz / "outro/Nembra.app/Contents");
    // The link replaces a parent folder and not the bundle itself, so comparing the text of the
    // paths is not enough; they have to be resolved on disk.
    std::filesystem::create_directory_symlink(raiz / "lib/nembra", raiz / "atalho");
    EXPECT_TRUE(U::mesmoPacote(raiz / "lib/nembra/Nembra.app", raiz / "atalho/Nembra.app"));
    EXPECT_TRUE(U::mesmoPacote(raiz / "lib/nembra/Nembra.app/", raiz / "lib/nembra/../nembra/Nembra.app"));
    // Equal bundle names in different folders are still different bundles.
    EXPECT_FALSE(U::mesmoPacote(raiz / "lib/nembra/Nembra.app", raiz / "outro/Nembra.app"));
    // Paths that do not exist must compare as different without an exception, which would fail the
    // test.
    EXPECT_FALSE(U::mesmoPacote("/nao/existe/Nembra.app", "/nao/existe/Outro.app"));
}
