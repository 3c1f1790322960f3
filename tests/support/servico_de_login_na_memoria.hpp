// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "plataforma/servico_de_login.hpp"

// A login item kept in memory: registering turns it on (or waiting for approval, when the test
// says so), unregistering turns it off; `erro` refuses both with that description.
class ServicoDeLoginNaMemoria : public plataforma::ServicoDeLogin {
public:
    using Estado = plataforma::ServicoDeLogin::Estado;

    Estado estado() const override { return atual; }
    std::optional<std::string> registrar() override {
        chamadas.emplace_back("registrar");
        if (erro) return erro;
        atual = pedeAprovacao ? Estado::precisaAprovar : Estado::habilitado;
        return std::nullopt;
    }
    std::optional<std::string> desregistrar() override {
        chamadas.emplace_back("desregistrar");
        if (erro) return erro;
        atual = Estado::naoRegistrado;
        return std::nullopt;
    }
    void abrirAjustes() override { chamadas.emplace_back("abrirAjustes"); }

    Estado atual = Estado::naoRegistrado;
    bool pedeAprovacao = false;
    std::optional<std::string> erro;
    std::vector<std::string> chamadas;
};
