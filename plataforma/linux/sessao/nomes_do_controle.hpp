// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// The control interface's names on the bus, for its Qt side and for the command line's light
// client alike. The interface itself is defined by resources/linux/com.sorvane.nembra.Controle.xml;
// a test holds these to it.
namespace plataforma::NomesDoControle {

inline constexpr std::string_view interface = "com.sorvane.nembra.Controle";

// A member as a client uses it: a method with the signature of its arguments, or a property with
// the signature of its value.
struct Membro {
    std::string_view nome;
    const char* assinatura;
};
// What the light client calls and reads.
inline constexpr Membro ligar{"Ligar", "x"};
inline constexpr Membro desligar{"Desligar", ""};
inline constexpr Membro alternar{"Alternar", ""};
inline constexpr Membro acordado{"Acordado", "b"};
inline constexpr Membro falhou{"Falhou", "b"};
inline constexpr Membro fim{"Fim", "x"};
inline constexpr Membro motivo{"Motivo", "s"};
inline constexpr Membro modo{"Modo", "s"};
inline constexpr Membro texto{"Texto", "s"};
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
