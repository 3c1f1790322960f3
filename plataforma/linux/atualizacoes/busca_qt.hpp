// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

#include "plataforma/busca.hpp"

class QNetworkAccessManager;
class QUrl;

namespace plataforma {

// GET requests through QtNetwork. Only HTTPS goes out; plain HTTP is accepted for a loopback
// address written as an IP literal (127.0.0.0/8, ::1), where nothing leaves the machine. Every
// redirect must pass the same rule. Answers larger than `limite` bytes, or whose whole transfer
// takes longer than the timeout (however steadily it trickles), fail.
class BuscaQt : public QObject, public Busca {
    Q_OBJECT
public:
    explicit BuscaQt(std::int64_t limite = 1 << 20, int tempoLimiteMs = 30000, QObject* pai = nullptr);
    ~BuscaQt() override;

    void buscar(const std::string& endereco, std::function<void(const RespostaDaBusca&)> aoTerminar) override;

    static bool enderecoPermitido(const QUrl& url);

private:
    std::int64_t limite_;
    int tempoLimiteMs_;
    QNetworkAccessManager* rede_;
};

}  // namespace plataforma
