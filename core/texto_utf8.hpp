// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace lumora {

// Well-formed UTF-8: no stray continuation bytes, no truncated or overlong sequences, no
// surrogates, nothing above U+10FFFF.
bool utf8Valido(std::string_view texto);

// `texto` as well-formed UTF-8: each maximal ill-formed piece becomes one U+FFFD, as the Unicode
// standard recommends (the way Qt, browsers and Python decode). Valid text comes back unchanged.
std::string utf8Reparado(std::string_view texto);

// `texto` fit to be echoed on one line of a terminal: at most `maximo` characters, then "…";
// a backslash, control characters (newlines and escape sequences among them) and the bytes of
// ill-formed pieces written as escapes ("\\", "\n", "\x1b", "\u0085", "\xff").
std::string utf8Mostravel(std::string_view texto, std::size_t maximo);

}  // namespace lumora
