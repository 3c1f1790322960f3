// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace plataforma {

// The system's compose-mail service: a new message in the user's mail application, with files
// attached by that application.
class ServicoDeEmail {
public:
    virtual ~ServicoDeEmail() = default;
    // Whether the system offers the service at all.
    virtual bool disponivel() const = 0;
    // Opens a message to compose; false when the service could not be started.
    virtual bool compor(const std::vector<std::string>& destinatarios, const std::string& assunto,
                        const std::string& corpo, const std::filesystem::path& anexo) = 0;
};

}  // namespace plataforma
