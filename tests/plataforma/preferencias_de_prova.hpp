// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/preferencias.hpp"

// A record with every field away from its default, so a round trip shows every type.
inline lumora::Preferencias preferenciasDeProva() {
    lumora::Preferencias p;
    p.modo = lumora::Modo::macLigado;
    p.gatilhos = {lumora::Gatilho::app, lumora::Gatilho::monitor};
    p.apps = {{"org.gnome.TextEditor", "Editor de Texto \"Ação\" <1>"}, {"firefox", "Firefox"}};
    p.mostrarTempo = false;
    p.avisar = false;
    return p;
}
