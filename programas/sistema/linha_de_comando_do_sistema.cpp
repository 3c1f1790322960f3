// SPDX-License-Identifier: GPL-3.0-or-later
// The verbs against this machine's session bus, before any window system is touched.
#include <QCoreApplication>
#include <cstdlib>
#include <QDBusConnection>

#include "app/linha_de_comando/linha_de_comando.hpp"
#include "plataforma/linux/sessao/cliente_de_controle_dbus.hpp"
#include "plataforma/linux/sessao/comando_em_primeiro_plano_linux.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/relogio.hpp"
#include "programas/sistema/sistema.hpp"

namespace programas {

using namespace lumora::LinhaDeComando;

namespace {

// A request the light command already sent: its failure is the answer; the rest is the bus's.
class PedidoJaEnviado : public plataforma::ClienteDeControle {
public:
    PedidoJaEnviado(plataforma::ClienteDeControle& outro, std::string falha) : outro_(outro), falha_(std::move(falha)) {}
    std::optional<plataforma::FalhaDoPedido> ligar(long long) override { return falha(); }
    std::optional<plataforma::FalhaDoPedido> desligar() override { return falha(); }
    std::optional<plataforma::FalhaDoPedido> alternar() override { return falha(); }
    // The light command hands these over before it sends them.
    std::optional<plataforma::FalhaDoPedido> ligarAte(long long fim) override { return outro_.ligarAte(fim); }
    std::optional<plataforma::FalhaDoPedido> ligarAteAHora(int hora, int minuto) override {
        return outro_.ligarAteAHora(hora, minuto);
    }
    std::optional<plataforma::FalhaDoPedido> segurar(const std::string& nome, const std::string& modo) override {
        return outro_.segurar(nome, modo);
    }
    void soltar() override { outro_.soltar(); }
    bool rodando() override { return outro_.rodando(); }
    std::optional<plataforma::SituacaoDeControle> situacao(std::string& erro) override { return outro_.situacao(erro); }
    void seguir(const std::function<void(const plataforma::SituacaoDeControle&)>& aoMudar,
                const std::function<void()>& aoParar, std::string& erro) override {
        outro_.seguir(aoMudar, aoParar, erro);
    }

private:
    plataforma::FalhaDoPedido falha() const { return {false, falha_}; }
    plataforma::ClienteDeControle& outro_;
    std::string falha_;
};

}  // namespace

std::optional<int> executarSeHouverArgumentos(int argc, char** argv) {
    // Read once and gone: nothing this process starts inherits it.
    std::optional<std::string> falhaEnviada;
    if (const char* falha = std::getenv(variavelDaFalhaEnviada)) falhaEnviada = falha;
    ::unsetenv(variavelDaFalhaEnviada);
    if (argc < 2 || opcaoDoQt(argv[1])) return std::nullopt;
    // The bus connection needs an event loop's application object, not a GUI.
    QCoreApplication app(argc, argv);
    const plataforma::Pacote& pacote = plataforma::Pacote::principal();
    const std::string versao = lumora::textoEm(pacote.informacoes(), "CFBundleShortVersionString", "?");
    plataforma::ClienteDeControleDBus cliente(QDBusConnection::sessionBus(),
                                              QString::fromStdString(pacote.identificador().value_or("com.sorvane.nembra")),
                                              pacote.executavel());
    plataforma::RelogioDoSistema relogio;
    plataforma::ComandoEmPrimeiroPlanoLinux rodar;
    const std::vector<std::string> argumentos(argv + 1, argv + argc);
    if (falhaEnviada) {
        PedidoJaEnviado jaEnviado(cliente, *falhaEnviada);
        return executar(argumentos, jaEnviado, relogio, pacote.textos(), versao, {}, &rodar);
    }
    return executar(argumentos, cliente, relogio, pacote.textos(), versao, {}, &rodar);
}

}  // namespace programas
