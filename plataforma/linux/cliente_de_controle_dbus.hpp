// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QString>
#include <filesystem>

#include "plataforma/controle.hpp"

namespace plataforma {

// com.sorvane.nembra.Controle from another process of the session. Requests let the bus start
// the application through its activation file, as launchers do; where the bus has none (a
// bundle not installed), `executavel` is started and waited for instead. Reading and following
// never start anything.
class ClienteDeControleDbus : public ClienteDeControle {
public:
    ClienteDeControleDbus(QDBusConnection conexao, QString nome, std::filesystem::path executavel);

    std::optional<FalhaDoPedido> ligar(long long segundos) override;
    std::optional<std::string> desligar() override;
    std::optional<std::string> alternar() override;
    bool rodando() override;
    std::optional<SituacaoDeControle> situacao(std::string& erro) override;
    bool seguir(const std::function<void(const SituacaoDeControle&)>& aoMudar, std::string& erro) override;

private:
    std::optional<FalhaDoPedido> pedir(const QString& metodo, const QVariantList& argumentos);
    bool esperarONome(int limiteMs);

    QDBusConnection conexao_;
    QString nome_;
    QString caminho_;
    std::filesystem::path executavel_;
};

}  // namespace plataforma
