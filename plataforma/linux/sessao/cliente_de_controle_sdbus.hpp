// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <systemd/sd-bus.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "plataforma/controle.hpp"
#include "plataforma/linux/sessao/nomes_do_controle.hpp"

namespace plataforma {

// The command line's light client: com.sorvane.nembra.Controle through sd-bus, in a process that
// loads neither Qt nor the bundle's string tables. It serves what needs no more than the bus: a
// running copy that is Nembra (the same check as ClienteDeControleDBus: the owner's pid and user
// from the bus, pinned by a pidfd, the owner asked again, its executable's bundle and identifier),
// asked by its unique name. Anything else (no owner, an owner that is not Nembra, a copy to be
// started, the copy gone while followed) goes to `entregar`, which hands the verb over to the
// application's own executable and does not return; it is called before anything is asked of a
// copy, so the verb is never sent twice.
class ClienteDeControleSdBus : public ClienteDeControle {
public:
    // Takes over `barramento` (null: none; everything is then handed over).
    ClienteDeControleSdBus(sd_bus* barramento, std::string nome, std::function<void()> entregar,
                           std::filesystem::path proc = "/proc");
    ~ClienteDeControleSdBus() override;
    ClienteDeControleSdBus(const ClienteDeControleSdBus&) = delete;
    ClienteDeControleSdBus& operator=(const ClienteDeControleSdBus&) = delete;

    std::optional<FalhaDoPedido> ligar(long long segundos) override;
    std::optional<FalhaDoPedido> desligar() override;
    std::optional<FalhaDoPedido> alternar() override;
    // Sessions until an instant or a time of day, and holds, are the bundle's: handed over.
    std::optional<FalhaDoPedido> ligarAte(long long) override { entregar(); }
    std::optional<FalhaDoPedido> ligarAteAHora(int, int) override { entregar(); }
    std::optional<FalhaDoPedido> segurar(const std::string&, const std::string&) override { entregar(); }
    void soltar() override {}
    bool rodando() override;
    std::optional<SituacaoDeControle> situacao(std::string& erro) override;
    void seguir(const std::function<void(const SituacaoDeControle&)>& aoMudar, const std::function<void()>& aoParar,
                std::string& erro) override;

    // The error of a request that reached the copy and failed otherwise than by its lock; what
    // the hand-over passes on, so the request is reported and not sent again.
    const std::optional<std::string>& falhaEnviada() const { return falhaEnviada_; }

private:
    // The unique name of the running copy when it is Nembra; hands over otherwise.
    std::string copiaDoNembra();
    std::optional<SituacaoDeControle> ler(const std::string& unico, std::string& erro);
    std::optional<FalhaDoPedido> pedir(const NomesDoControle::Membro& metodo, const long long* segundos);
    [[noreturn]] void entregar();

    sd_bus* bus_;
    std::string nome_;
    std::string caminho_;
    std::function<void()> entregar_;
    std::filesystem::path proc_;
    std::optional<std::string> falhaEnviada_;
};

}  // namespace plataforma
