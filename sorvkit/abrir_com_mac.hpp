// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "plataforma/servico_de_login.hpp"

// Opening at login: the application registers itself as its own login item. Nothing is kept
// here; every answer comes from the system at the moment it is asked.
namespace sorvkit::AbrirComMac {

// The login item is on.
bool ligado(const plataforma::ServicoDeLogin& servico);
// It is registered but waits for the user's approval in the system's settings.
bool precisaAprovar(const plataforma::ServicoDeLogin& servico);
// Switches opening at login over: off when it is on or waiting for approval, on otherwise. A
// failure is logged and swallowed; the caller reads the new state afterwards.
void alternar(plataforma::ServicoDeLogin& servico);
// Shows the user where login items are approved.
void abrirAjustes(plataforma::ServicoDeLogin& servico);

}  // namespace sorvkit::AbrirComMac
