// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plataforma {

// The first arguments with which the application's executable is its command line: such a
// process talks to the running copy and ends, and is never a copy itself.
inline constexpr std::array<std::string_view, 10> verbosDaLinhaDeComando{
    "on", "off", "toggle", "run", "status", "watch", "help", "--help", "-h", "--version"};

// What the running copy shows to other programs of the user's session.
struct SituacaoDeControle {
    bool acordado = false;  // what the lock actually holds
    bool falhou = false;
    long long fimEmMs = 0;  // end of a timed session, Unix milliseconds; 0 when none
    std::string motivo;     // "", "manual", or the trigger's raw value
    std::string modo;       // the mode's raw value
    std::string texto;      // the status sentence, in the interface language
    int bateriaMinima = 0;  // the battery guard's level in percent; 0 while it is off
    bool bateriaBaixa = false;  // the guard stands: nothing holds until the adapter is back


    bool operator==(const SituacaoDeControle&) const = default;
};

// What other programs may ask for, each on the main thread.
struct PedidosDeControle {
    // A session of that many seconds, 0 for one until turned off; an error text when refused.
    std::function<std::optional<std::string>(long long segundos)> ligar;
    std::function<void()> desligar;
    std::function<void()> alternar;
    // Whether the system has yet to answer the lock last asked for.
    std::function<bool()> travaEmEspera;
    // Each of the following may be left empty: the bus then refuses that request.
    // A command that `dono` (the caller's own connection) runs holds the machine awake until
    // `soltar` of the same `dono`, in `modo` ("telaAcesa", "macLigado", or "" for the preferences'
    // mode); `nome` is what the status sentence shows. An error text when refused.
    std::function<std::optional<std::string>(const std::string& dono, const std::string& nome, const std::string& modo)>
        segurar{};
    std::function<void(const std::string& dono)> soltar{};
    // The battery guard's level in percent, 0 to turn it off; an error text when refused.
    std::function<std::optional<std::string>(int nivel)> definirBateriaMinima{};
    // A timed session that ends at this instant (Unix milliseconds); an error text when refused.
    std::function<std::optional<std::string>(long long fimEmMs)> ligarAte{};
    // A timed session until the next time the local clock shows hora:minuto, which it keeps on
    // the wall clock if the time zone changes; an error text when refused.
    std::function<std::optional<std::string>(int hora, int minuto)> ligarAteAHora{};
};

// Why a request did not do what it asked.
struct FalhaDoPedido {
    // The copy took it, but the system would not hold the machine awake.
    bool trava = false;
    std::string texto;  // what went wrong

    bool operator==(const FalhaDoPedido&) const = default;
};

// The control interface of the running copy: requests come in through the PedidosDeControle
// it was made with, and every change of the situation goes out once.
class Controle {
public:
    virtual ~Controle() = default;
    // Announces what differs from the last situation; nothing when nothing does.
    virtual void publicar(const SituacaoDeControle& situacao) = 0;
};

// Another program's side: asks the running copy, as the command line does. Only a copy that is
// Nembra is asked: an owner of the name that is some other program is a failure to reach it.
class ClienteDeControle {
public:
    virtual ~ClienteDeControle() = default;

    // Each request starts a copy when none runs, then asks it, and answers once the copy's lock
    // has: a lock the system refused is a failure too.
    virtual std::optional<FalhaDoPedido> ligar(long long segundos) = 0;
    virtual std::optional<FalhaDoPedido> desligar() = 0;
    virtual std::optional<FalhaDoPedido> alternar() = 0;
    // A timed session until that instant, Unix milliseconds.
    virtual std::optional<FalhaDoPedido> ligarAte(long long fimEmMs) = 0;
    // A timed session until the next time the copy's local clock shows hora:minuto.
    virtual std::optional<FalhaDoPedido> ligarAteAHora(int hora, int minuto) = 0;
    // Holds the machine awake for as long as this client's connection lives, or until `soltar`;
    // `modo` as PedidosDeControle::segurar takes it.
    virtual std::optional<FalhaDoPedido> segurar(const std::string& nome, const std::string& modo) = 0;
    // Ends this client's hold; starts no copy.
    virtual void soltar() = 0;

    // Whether anything owns the application's name now; starts none.
    virtual bool rodando() = 0;
    // The running copy's situation; none, with the error, when it could not be read.
    virtual std::optional<SituacaoDeControle> situacao(std::string& erro) = 0;
    // Follows Nembra across quits and starts: `aoMudar` with a copy's situation when it is found
    // and after each of its changes, `aoParar` whenever no copy runs (at the start too). Returns
    // only when the bus goes away, with the error.
    virtual void seguir(const std::function<void(const SituacaoDeControle&)>& aoMudar,
                        const std::function<void()>& aoParar, std::string& erro) = 0;
};

}  // namespace plataforma
