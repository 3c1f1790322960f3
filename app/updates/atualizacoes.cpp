// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/updates/atualizacoes.hpp"

#include <QString>

#include "plataforma/pacote.hpp"
#include "plataforma/texto_de_menu.hpp"

namespace lumora::Atualizacoes {

void Janelas::vaiMostrarAtualizacao(bool oAtualizadorMostra) {
    // When the updater leaves it to us there is nothing to bring forward: we show no reminder
    // of our own.
    if (oAtualizadorMostra) aplicativo_->ativar();
}

void Janelas::vaiMostrarAlerta() { aplicativo_->ativar(); }

void Fiacao::ligar(const Fabrica& criar) {
    if (controle_ || !incluido_) return;
    if (!delegado_) delegado_ = std::make_unique<Delegado>();
    if (!janelas_) janelas_ = std::make_unique<Janelas>(aplicativo_);
    controle_ = criar(*delegado_, *janelas_);
}

std::unique_ptr<QAction> Fiacao::item(const Localizacao& textos) const {
    if (!incluido_) return nullptr;
    auto acao = std::make_unique<QAction>(plataforma::textoDeMenu(QString::fromStdString(textos.texto(tituloDoItem))));
    acao->setToolTip(QString::fromStdString(textos.texto(dicaDoItem)));
    acao->setShortcut(QKeySequence());
    acao->setEnabled(controle_ && controle_->podeProcurar());
    std::weak_ptr<plataforma::Atualizador> alvo = controle_;
    QObject::connect(acao.get(), &QAction::triggered, [alvo] {
        if (const auto controle = alvo.lock()) controle->procurarAtualizacoes();
    });
    return acao;
}

namespace {

struct Usado {
    std::shared_ptr<plataforma::EsteAplicativo> aplicativo;
    Fabrica criar;
};

Usado& usado() {
    static Usado u;
    return u;
}

// Kept for the whole run and never destroyed: the updater's Qt objects must not outlive the
// application object in a static destructor.
Fiacao& fiacao() {
    static Fiacao& f = *[] {
        // Only a bundle can leave the updater out; outside one the item stays, disabled.
        const plataforma::Pacote& principal = plataforma::Pacote::principal();
        const bool semAtualizador = principal.ehPacote() && principal.identificador() &&
                                    !incluidoNoPacote(principal.informacoes());
        return new Fiacao(usado().aplicativo, !semAtualizador);
    }();
    return f;
}

}  // namespace

bool incluidoNoPacote(const Valor::Dicionario& informacoes) { return !textoEm(informacoes, "NembraFeedURL").empty(); }

void usar(std::shared_ptr<plataforma::EsteAplicativo> aplicativo, Fabrica criar) {
    usado() = Usado{std::move(aplicativo), std::move(criar)};
}

void ligar() {
    // The updater and its feed come with the bundle: a program outside one has neither.
    const plataforma::Pacote& principal = plataforma::Pacote::principal();
    if (!principal.ehPacote() || !principal.identificador() || !usado().criar) return;
    fiacao().ligar(usado().criar);
}

std::unique_ptr<QAction> item(const Localizacao& textos) { return fiacao().item(textos); }

}  // namespace lumora::Atualizacoes
