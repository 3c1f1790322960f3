// SPDX-License-Identifier: GPL-3.0-or-later
// The support components bound to the main bundle and to this system's real services.

#include <QAction>
#include <QDBusConnection>

#include "plataforma/linux/alertas_qt.hpp"
#include "plataforma/linux/area_de_transferencia_qt.hpp"
#include "plataforma/linux/gerenciador_de_arquivos_freedesktop.hpp"
#include "plataforma/linux/informacoes_do_sistema_linux.hpp"
#include "plataforma/linux/leitor_de_pastas_linux.hpp"
#include "plataforma/linux/servico_de_email_xdg.hpp"
#include "plataforma/linux/tarefas_linux.hpp"
#include "plataforma/linux/urls_xdg.hpp"
#include "plataforma/pacote.hpp"
#include "plataforma/relatorios_de_erro.hpp"
#include "sorvkit/escritor_de_quedas.hpp"
#include "sorvkit/informacoes.hpp"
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

const plataforma::InformacoesDoSistema& Informacoes::doSistema() {
    static const auto* sistema = new plataforma::InformacoesDoSistemaLinux();
    return *sistema;
}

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
        auto* tarefas = new plataforma::TarefasLinux();
        auto* urls = new plataforma::UrlsXdg(*tarefas);
        std::optional<std::filesystem::path> executavel;
        if (!p.executavel().empty()) executavel = p.executavel();
        return new Contexto{
            .informacoes = p.informacoes(),
            .localizacoes = p.localizacoesPreferidas(),
            .caminhoDoPacote = p.caminho().string(),
            .executavel = executavel,
            .pastaDeRelatorios = pastaDeRelatorios(p),
            .sistema = Informacoes::doSistema(),
            .urls = *urls,
            .email = *new plataforma::ServicoDeEmailXdg(*tarefas),
            .gerenciador = *new plataforma::GerenciadorDeArquivosFreedesktop(QDBusConnection::sessionBus(), *urls),
            .alertas = *new plataforma::AlertasQt(),
            .transferencia = *new plataforma::AreaDeTransferenciaQt(),
            .pastas = *new plataforma::LeitorDePastasLinux(),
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
