// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "plataforma/servico_de_login.hpp"
#include "plataforma/urls.hpp"

namespace plataforma {

// The login item as an XDG autostart entry, `<pasta>/<identifier>.desktop`, which the session
// starts at login. The entry is on unless it says Hidden=true. Only an entry this adapter wrote
// (it carries `chaveDaMarca` with the identifier) is ever replaced or removed: a user's own
// file under that name stays exactly as it is, and the operation says why it did nothing.
class ServicoDeLoginXdg : public ServicoDeLogin {
public:
    struct Aplicativo {
        std::optional<std::string> identificador;  // the bundle's; none outside a bundle
        std::string nome;                          // shown by the session's startup settings
        std::filesystem::path executavel;          // absolute
        std::string icone;                         // a file or an icon name; empty for none
    };

    static constexpr std::string_view chaveDaMarca = "X-SorvKit-AbrirComMac";

    // `pasta` is the autostart folder ($XDG_CONFIG_HOME/autostart); `urls` opens it.
    ServicoDeLoginXdg(std::filesystem::path pasta, Aplicativo aplicativo, std::shared_ptr<Urls> urls);

    Estado estado() const override;
    std::optional<std::string> registrar() override;
    std::optional<std::string> desregistrar() override;
    // Opens the autostart folder in the file manager (creating it when missing).
    void abrirAjustes() override;

    // The entry's file; none without an identifier that can name a file.
    std::optional<std::filesystem::path> arquivo() const;

    // The whole entry for the application, or none (with the reason in `erro`) when its
    // executable's path cannot be written into one.
    static std::optional<std::string> textoDaEntrada(const Aplicativo& aplicativo, std::string& erro);

private:
    // Whether the file at the entry's name is one this adapter wrote.
    bool ehNossa(const std::filesystem::path& caminho) const;

    std::filesystem::path pasta_;
    Aplicativo aplicativo_;
    std::shared_ptr<Urls> urls_;
};

}  // namespace plataforma
