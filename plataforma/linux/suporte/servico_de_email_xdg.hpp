// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/servico_de_email.hpp"
#include "plataforma/tarefas.hpp"

namespace plataforma {

// `xdg-email`, which hands attachments to Thunderbird (and only to it).
class ServicoDeEmailXdg : public ServicoDeEmail {
public:
    explicit ServicoDeEmailXdg(Tarefas& tarefas) : tarefas_(tarefas) {}

    bool disponivel() const override;
    bool compor(const std::vector<std::string>& destinatarios, const std::string& assunto,
                const std::string& corpo, const std::filesystem::path& anexo) override;

private:
    Tarefas& tarefas_;
};

}  // namespace plataforma
