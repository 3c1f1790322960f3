#include <gtest/gtest.h>

#include <map>

#include "sorvkit/um_so_aberto.hpp"

namespace U = sorvkit::UmSoAberto;

TEST(UmSoAberto, ParaFecharLeavesOutOnlyTheOwnProcess) {
    EXPECT_EQ(U::paraFechar(7, {3, 7, 5, 3}), (std::vector<std::int32_t>{3, 5, 3}));
    EXPECT_EQ(U::paraFechar(7, {}), std::vector<std::int32_t>{});
    EXPECT_EQ(U::paraFechar(7, {7, 7}), std::vector<std::int32_t>{});
    EXPECT_EQ(U::paraFechar(-1, {0, -1, 2}), (std::vector<std::int32_t>{0, 2}));
}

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
    struct Copia {
        bool pediuTermino = false;
        bool forcada = false;
        int quitaDepois = 0;  // looks after the request before it reports itself ended
        int olhadas = 0;
    };
    std::map<std::int32_t, Copia> copias;
    std::vector<std::int32_t> ordem;  // what the platform lists, own process included
    std::vector<std::string> consultas;
    std::vector<std::string> pedidos;
    int fatias = 0;

    double agora() const { return fatias / 10.0; }
};

class AbertoDeTeste : public plataforma::AplicativoAberto {
public:
    AbertoDeTeste(Mundo& m, std::int32_t pid) : m_(m), pid_(pid) {}
    std::int32_t processo() const override { return pid_; }
    bool terminar() override {
        m_.copias[pid_].pediuTermino = true;
        m_.pedidos.push_back("terminar " + std::to_string(pid_));
        return true;
    }
    bool terminou() const override {
        auto& c = m_.copias[pid_];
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
    std::vector<std::unique_ptr<plataforma::AplicativoAberto>> comIdentificador(const std::string& id) override {
        m_.consultas.push_back(id);
        std::vector<std::unique_ptr<plataforma::AplicativoAberto>> v;
        for (auto pid : m_.ordem) v.push_back(std::make_unique<AbertoDeTeste>(m_, pid));
        return v;
    }

private:
    Mundo& m_;
};

U::Contexto contexto(std::vector<std::string> ambiente = {"HOME"}) {
    return U::Contexto{"/home/u/Applications/Nembra.app", "com.sorvane.nembra", std::move(ambiente), 10};
}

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
        m.ordem = {3, 10};
        fechar(m, c.contexto);
        EXPECT_TRUE(m.consultas.empty()) << c.porque;
        EXPECT_TRUE(m.pedidos.empty()) << c.porque;
    }
}

TEST(UmSoAberto, NoOtherCopyMeansNoRequestAndNoWait) {
    Mundo m;
    m.ordem = {10};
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
    EXPECT_EQ(m.fatias, 2);
    EXPECT_FALSE(m.copias[10].pediuTermino);
}

TEST(UmSoAberto, ACopyThatDoesNotReactIsForcedAfterThreeSecondsInTenthSlices) {
    Mundo m;
    m.ordem = {3, 10, 5};
    m.copias[3].quitaDepois = 0;
    m.copias[5].quitaDepois = -1;
    fechar(m, contexto());
    EXPECT_EQ(m.fatias, 30);
    EXPECT_DOUBLE_EQ(m.agora(), 3.0);
    EXPECT_EQ(m.pedidos, (std::vector<std::string>{"terminar 3", "terminar 5", "forcar 5"}));
}
