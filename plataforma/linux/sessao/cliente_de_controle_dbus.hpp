// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QString>
#include <filesystem>

#include "plataforma/controle.hpp"

namespace plataforma {

// com.sorvane.nembra.Controle from another process of the session. The owner of the name is
// asked only once the one-copy rule's own check says it is Nembra (its pid from the bus, its
// executable in /proc, that executable's bundle and identifier), and then by its unique name,
// so no other program that takes the name meanwhile gets the request. With no owner, requests
// ask the bus to start the application through its activation file, as launchers do; where the
// bus has none (a bundle not installed), `executavel` is started detached and waited for.
// Reading and following never start anything.
class ClienteDeControleDBus : public ClienteDeControle {
public:
    ClienteDeControleDBus(QDBusConnection conexao, QString nome, std::filesystem::path executavel,
                          std::filesystem::path proc = "/proc");

    std::optional<FalhaDoPedido> ligar(long long segundos) override;
    std::optional<FalhaDoPedido> desligar() override;
    std::optional<FalhaDoPedido> alternar() override;
    std::optional<FalhaDoPedido> ligarAte(long long fimEmMs) override;
    std::optional<FalhaDoPedido> ligarAteAHora(int hora, int minuto) override;
    std::optional<FalhaDoPedido> segurar(const std::string& nome, const std::string& modo) override;
    void soltar() override;
    bool rodando() override;
    std::optional<SituacaoDeControle> situacao(std::string& erro) override;
    void seguir(const std::function<void(const SituacaoDeControle&)>& aoMudar, const std::function<void()>& aoParar,
                std::string& erro) override;

private:
    // The unique name of the owner when it is Nembra; empty when there is none, or, with `erro`
    // set, when the owner is something else.
    QString copiaDoNembra(std::string& erro);
    // Starts a copy and answers its unique name; empty, with `erro`, when none came up.
    QString iniciar(std::string& erro);
    std::optional<SituacaoDeControle> situacaoDe(const QString& unico, std::string& erro);
    std::optional<FalhaDoPedido> pedir(const QString& metodo, const QVariantList& argumentos);
    bool esperarONome(int limiteMs);

    QDBusConnection conexao_;
    QString nome_;
    QString caminho_;
    std::filesystem::path executavel_;
    std::filesystem::path proc_;
};

}  // namespace plataforma
