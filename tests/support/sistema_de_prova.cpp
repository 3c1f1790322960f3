// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/sistema_de_prova.hpp"

#include "programas/sistema/sistema.hpp"
#include "sorvkit/sistema.hpp"

// Passes SorvKit the address of programas::sistemaDoSorvKit, and sets up nothing else.
void entregarSistemaDeProva() { sorvkit::usarSistema(&programas::sistemaDoSorvKit); }
