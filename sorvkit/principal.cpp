// SPDX-License-Identifier: GPL-3.0-or-later
// The support components bound to the main bundle and to the system services the program
// handed in.

#include <QAction>

#include "plataforma/pacote.hpp"
#include "plataforma/relatorios_de_erro.hpp"
#include "plataforma/relogio.hpp"
#include "sorvkit/escritor_de_quedas.hpp"
#include "sorvkit/informacoes.hpp"
#include "sorvkit/sistema.hpp"
#include "sorvkit/suporte.hpp"
#include "sorvkit/textos.hpp"

namespace sorvkit {

namespace {

// The reports folder is named after the identifier, else after the executable.
std::filesystem::path pastaDeRelatorios(const plataforma::Pacote& p) {
    return plataforma::pastaDeRelatoriosDeErro(p.identificador().value_or(p.executavel().filename().string()));
}

bool rodaDeUmPacote(const plataforma::Pacote& p) { return p.caminho().string().ends_with(".app"); }

}  // namespace

const plataforma::InformacoesDoSistema& Informacoes::doSistema() { return *sistema().informacoes; }

Informacoes Informacoes::doApp() {
    // The bundle and the machine stay what they were at start, so their files are read once.
    static const Informacoes deste = [] {
        const auto& p = plataforma::Pacote::principal();
        return de(p.informacoes(), p.localizacoesPreferidas(), doSistema());
    }();
    return deste;
}

std::optional<std::string> Informacoes::sysctl(std::string_view nome) { return sysctl(nome, doSistema()); }

Textos Textos::atual() { return para(plataforma::Pacote::principal().localizacoesPreferidas()); }

namespace Suporte {

Contexto& principal() {
    // Kept for the whole run and never destroyed: Qt objects must not outlive the application
    // in static destructors.
    static Contexto* c = [] {
        const auto& p = plataforma::Pacote::principal();
        const Sistema& s = sistema();
        std::optional<std::filesystem::path> executavel;
        if (!p.executavel().empty()) executavel = p.executavel();
        return new Contexto{
            .informacoes = p.informacoes(),
            .localizacoes = p.localizacoesPreferidas(),
            .caminhoDoPacote = p.caminho().string(),
            .executavel = executavel,
            .pastaDeRelatorios = pastaDeRelatorios(p),
            .sistema = Informacoes::doSistema(),
            .urls = *s.urls,
            .email = *s.email,
            .gerenciador = *s.gerenciador,
            .alertas = *s.alertas,
            .transferencia = *s.transferencia,
            .pastas = *s.pastas,
            .relogio = *new plataforma::RelogioDoSistema(),
        };
    }();
    return *c;
}

Alvo& Alvo::compartilhado() {
    static auto* alvo = new Alvo(principal());
    return *alvo;
}

QAction* itemDeMenu(QObject* pai) { return itemDeMenu(Textos::atual(), Alvo::compartilhado(), pai); }

}  // namespace Suporte

namespace EscritorDeQuedas {

bool instalarDoPacote() {
    const auto& p = plataforma::Pacote::principal();
    if (!rodaDeUmPacote(p) || p.executavel().empty()) return false;
    return instalar(pastaDeRelatorios(p), p.executavel().filename().string(), Informacoes::doApp());
}

}  // namespace EscritorDeQuedas

}  // namespace sorvkit
