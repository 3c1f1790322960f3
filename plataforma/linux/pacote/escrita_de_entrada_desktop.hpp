// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plataforma/lancador.hpp"

// The two files through which a Linux desktop lists and starts a bundle: the desktop entry
// (freedesktop Desktop Entry Specification) and the session bus's activation file for the
// bundle identifier, whose Exec dbus-daemon reads as a key-file value holding a shell-like
// command line.
namespace plataforma::EntradaDeDesktop {

// The key that marks both files as written by us; its value is the bundle's folder.
inline constexpr std::string_view marca = "X-Sorvane-Pacote";

// A valid desktop-file ID that is also a well-known bus name: two or more dot-separated
// elements of letters, digits, "_" and "-", none empty or starting with a digit, 255 bytes at
// most.
bool identificadorValido(std::string_view identificador);

// A value of type string or localestring, escaped: "\" as "\\", tab, newline and carriage
// return as "\t", "\n", "\r", and a leading space as "\s".
std::string valor(std::string_view texto);

// The version of the Desktop Entry Specification our entries follow: the newest that the
// desktops' own validator (desktop-file-validate) knows.
inline constexpr std::string_view versao = "1.4";

// What starts a program whose path no Exec can name directly.
inline constexpr std::string_view programaDoAmbiente = "/usr/bin/env";

// One argument of an Exec key as the file holds it: quoted in double quotes, with '"', "`",
// "$" and "\" escaped, when it has a reserved character; "%" doubled; then escaped as a string
// value. The program itself (`programa`), when its absolute path holds "=" (not allowed there)
// or "%" (GLib's launcher would not find it), becomes `/usr/bin/env --chdir=<its folder>
// ./<its name>`: the start of an Exec line rather than one argument, which further arguments may
// follow. None for text that no Exec can carry (control characters, invalid UTF-8; a program
// named with "=" itself, or not absolute, when it needs env).
std::optional<std::string> argumentoDoExec(std::string_view argumento, bool programa);

// The program of a bus activation file's Exec: single-quoted for the bus's shell-like parser,
// every "\" doubled for its key-file reader. None when it has control characters or is not
// UTF-8.
std::optional<std::string> programaDoServico(std::string_view programa);

// An action the launcher offers beside the application (its "Desktop Action" group): the id,
// which is also the name ActivateAction receives; the name in the development language and
// its translations by locale ("en", "pt_BR"); the arguments its Exec gives the program.
struct Acao {
    std::string id;
    std::string nome;
    std::vector<std::pair<std::string, std::string>> traducoes;
    std::vector<std::string> argumentos;
};

// The whole files; none when a field cannot be written.
std::optional<std::string> entrada(const RegistroNoLancador& registro, const std::optional<std::string>& icone,
                                   const std::vector<Acao>& acoes = {});
std::optional<std::string> servico(const RegistroNoLancador& registro);

// Whether a file's text carries our mark.
bool nossa(std::string_view conteudo);

}  // namespace plataforma::EntradaDeDesktop
