// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>

namespace plataforma {
class Alertas;
class AreaDeTransferencia;
class GerenciadorDeArquivos;
class InformacoesDoSistema;
class LeitorDePastas;
class ServicoDeEmail;
class Urls;
}  // namespace plataforma

namespace sorvkit {

// The system services SorvKit's main-bundle functions (the support context, the app's
// information) run on. The program's entry hands in, once at start, how to make them; they are
// made when first needed, on the main thread, and stay for the whole run.
struct Sistema {
    std::shared_ptr<const plataforma::InformacoesDoSistema> informacoes;
    std::shared_ptr<plataforma::Urls> urls;
    std::shared_ptr<plataforma::ServicoDeEmail> email;
    std::shared_ptr<plataforma::GerenciadorDeArquivos> gerenciador;
    std::shared_ptr<plataforma::Alertas> alertas;
    std::shared_ptr<plataforma::AreaDeTransferencia> transferencia;
    std::shared_ptr<const plataforma::LeitorDePastas> pastas;
};

void usarSistema(std::function<Sistema()> fazer);

// What was handed in. A program that uses a main-bundle function without having handed in its
// system is wrong from the start: it ends with a message naming the missing service.
const Sistema& sistema();

}  // namespace sorvkit
