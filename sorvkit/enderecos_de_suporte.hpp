// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The maker's addresses the support mail uses, fixed at build time.
namespace sorvkit::EnderecosDeSuporte {

// Where reports are sent.
inline constexpr std::string_view email = "suporte@sorvane.com";
// Any web page serves: its default handler is the default browser.
inline constexpr std::string_view paginaDoFabricante = "https://sorvane.com/";
// The web-mail service whose compose page the browser route opens (path "/mail/").
inline constexpr std::string_view baseDoWebmail = "https://mail.google.com";

}  // namespace sorvkit::EnderecosDeSuporte
