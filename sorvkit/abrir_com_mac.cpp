// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/abrir_com_mac.hpp"

#include "sorvkit/diario.hpp"

namespace sorvkit::AbrirComMac {

using Estado = plataforma::ServicoDeLogin::Estado;

// Turns the login service's state into two yes-or-no answers and one switch, asking the service
// afresh on each call.
bool ligado(const plataforma::ServicoDeLogin& servico) { return servico.estado() == Estado::habilitado; }

bool precisaAprovar(const plataforma::ServicoDeLogin& servico) {
    return servico.estado() == Estado::precisaAprovar;
}

void alternar(plataforma::ServicoDeLogin& servico) {
    // Read once, so both comparisons below judge the same answer. An item still waiting for
    // approval counts as registered and gets removed.
    const Estado estado = servico.estado();
    const bool registrado = estado == Estado::habilitado || estado == Estado::precisaAprovar;
    const auto erro = registrado ? servico.desregistrar() : servico.registrar();
    if (erro) diario().erro("abrir com o Mac: %{public}s", *erro);
}

void abrirAjustes(plataforma::ServicoDeLogin& servico) { servico.abrirAjustes(); }

}  // namespace sorvkit::AbrirComMac
