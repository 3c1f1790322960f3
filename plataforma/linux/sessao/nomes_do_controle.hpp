// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The control interface's names on the bus, for its Qt side and for the command line's light
// client alike.
namespace plataforma::NomesDoControle {

inline constexpr std::string_view interface = "com.sorvane.nembra.Controle";
// The error a request gets when the copy took it but the system would not hold the machine.
inline constexpr std::string_view erroDaTrava = "com.sorvane.nembra.Error.TravaRecusada";

// The application's object path made from its name, as org.freedesktop.Application has it:
// "com.sorvane.nembra" is /com/sorvane/nembra, dashes become underscores.
inline std::string caminhoDoObjeto(std::string_view nome) {
    std::string caminho = "/";
    for (const char c : nome) caminho += c == '.' ? '/' : c == '-' ? '_' : c;
    return caminho;
}

}  // namespace plataforma::NomesDoControle
