// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/servico_de_email_xdg.hpp"

#include <QStandardPaths>

namespace plataforma {

bool ServicoDeEmailXdg::disponivel() const {
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
}

bool ServicoDeEmailXdg::compor(const std::vector<std::string>& destinatarios, const std::string& assunto,
                               const std::string& corpo, const std::filesystem::path& anexo) {
    // Option values follow their option, so they can hold anything; the trailing addresses
    // cannot start with "-" or they would be read as options.
    std::vector<std::string> args{"--utf8", "--subject", assunto, "--body", corpo,
                                  "--attach", std::filesystem::absolute(anexo).string()};
    for (const auto& d : destinatarios) {
        if (d.empty() || d.front() == '-') return false;
        args.push_back(d);
    }
    return tarefas_.iniciar("xdg-email", args);
}

}  // namespace plataforma
