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

}  // namespace lumora
