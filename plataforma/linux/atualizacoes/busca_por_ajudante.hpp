// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <cstdint>
#include <filesystem>
#include <string>

#include "plataforma/busca.hpp"

namespace plataforma {

// Fetches through a helper program of the bundle (programas/busca), started for each request and
// gone after it, so the long-running process never loads the network stack and never parses
// what a server sends. The helper enforces the address rules and the limits itself; this side
// bounds what it reads from the helper too, and ends a helper that overstays.
//
// The helper's answer on its standard output: one header line, "ok <status>" followed by the
// body, or "erro <status> <reason>".
class BuscaPorAjudante : public QObject, public Busca {
    Q_OBJECT
public:
    BuscaPorAjudante(std::filesystem::path programa, std::int64_t limite = 1 << 20, int tempoLimiteMs = 30000,
                     QObject* pai = nullptr);
    ~BuscaPorAjudante() override;

    void buscar(const std::string& endereco, std::function<void(const RespostaDaBusca&)> aoTerminar) override;

    // The answer a helper's whole output stands for.
    static RespostaDaBusca ler(const std::string& saida);

    // The helper's file name, beside the application's executable.
    static constexpr const char* nomeDoPrograma = "nembra-busca";
    // The environment variable through which the helper learns its parent's pid: it ends with
    // that parent, and at once when the parent is gone before it looked.
    static constexpr const char* variavelDoPai = "NEMBRA_PAI_DA_BUSCA";

private:
    std::filesystem::path programa_;
    std::int64_t limite_;
    int tempoLimiteMs_;
};

}  // namespace plataforma
