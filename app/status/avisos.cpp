// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status/avisos.hpp"

#include <QCoreApplication>
#include <QMetaObject>
#include <QUuid>
#include <variant>

namespace lumora {

using plataforma::EstadoDaAutorizacao;
using plataforma::PedidoDeAviso;

namespace {

// These three strings tie a notification to its answer: the constructor registers the category
// with its one action, `mostrar` puts the category and the trigger's raw value on the request, and
// `responder` matches the action and reads the trigger back under the same key.
constexpr const char* categoriaLigou = "ligou";
constexpr const char* acaoDesligar = "desligar";
constexpr const char* chaveGatilho = "gatilho";

// Safe from any thread; the work runs on the main thread's event loop.
void noPrincipal(std::function<void()> trabalho) {
    // The work is queued even when the caller is already on the main thread, so it never runs
    // inside the caller's own call. A presenter may be destroyed before the work's turn comes,
    // which is why each posted lambda checks its QPointer again.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(trabalho), Qt::QueuedConnection);
}

std::string identificadorNovo() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

}  // namespace

Avisos::Avisos(std::function<void(Gatilho)> aoDispensar, std::shared_ptr<plataforma::CentroDeAvisos> centro,
               const Localizacao& pacote, QObject* pai)
    : QObject(pai), aoDispensar_(std::move(aoDispensar)), centro_(std::move(centro)), pacote_(pacote) {
    // The delegate reaches the presenter only through a QPointer, since the shared centre can
    // outlive it.
    centro_->definirDelegado({
        [fraco = QPointer<Avisos>(this)](const plataforma::RespostaAoAviso& resposta, std::function<void()> concluir) {
            responder(fraco, resposta, concluir);
        },
        [](const PedidoDeAviso&, std::function<void(unsigned)> concluir) { apresentar(concluir); },
    });
    // The button's text is looked up once, here.
    centro_->definirCategorias({{categoriaLigou, {{acaoDesligar, pacote_.texto("Desligar")}}}});
    atualizarPermissao();
}

// The empty delegate replaces the one set in the constructor, because other owners may keep the
// centre alive.
Avisos::~Avisos() { centro_->definirDelegado({}); }

void Avisos::mostrar(const std::vector<Aviso>& avisos, Modo modo, std::optional<std::string> nomeDoApp) {
    if (avisos.empty()) return;

    // The requests are completed here, texts included, so the authorisation callback can deliver
    // them without reading `pacote_` or anything else of the presenter.
    std::vector<PedidoDeAviso> pedidos;
    pedidos.reserve(avisos.size());
    for (const Aviso& aviso : avisos) {
        PedidoDeAviso pedido;
        pedido.identificador = identificadorNovo();
        pedido.conteudo.titulo = aviso.titulo(pacote_);
        pedido.conteudo.corpo = aviso.corpo(modo, nomeDoApp, pacote_);
        pedido.conteudo.somPadrao = true;
        // Only a trigger that turned wakefulness on can be dismissed from its notification.
        if (const auto* ligou = std::get_if<Aviso::Ligou>(&aviso.caso())) {
            pedido.conteudo.categoria = categoriaLigou;
            pedido.conteudo.infoDoUsuario = {{chaveGatilho, std::string(ligou->gatilho.rawValue())}};
        }
        pedidos.push_back(std::move(pedido));
    }

    // The centre is held weakly: an answer that never comes must not keep it alive.
    std::weak_ptr<plataforma::CentroDeAvisos> centro = centro_;
    centro_->pedirAutorizacao(
        plataforma::autorizarAlerta | plataforma::autorizarSom,
        [fraco = QPointer<Avisos>(this), centro, pedidos = std::move(pedidos)](bool concedida) {
            // A grant is recorded too, and clears an earlier refusal. Only this flag needs the
            // presenter: the requests below are added even if it is gone by then.
            noPrincipal([fraco, concedida] {
                if (fraco) fraco->negado_ = !concedida;
            });
            if (!concedida) return;
            if (auto c = centro.lock()) {
                for (const auto& pedido : pedidos) c->adicionar(pedido);
            }
        });
}

void Avisos::atualizarPermissao() {
    centro_->obterEstadoDaAutorizacao([fraco = QPointer<Avisos>(this)](EstadoDaAutorizacao estado) {
        noPrincipal([fraco, estado] {
            // Only an explicit refusal counts, so any other state leaves the flag false.
            if (fraco) fraco->negado_ = estado == EstadoDaAutorizacao::negado;
        });
    });
}

void Avisos::responder(QPointer<Avisos> fraco, const plataforma::RespostaAoAviso& resposta,
                       const std::function<void()>& concluir) {
    // Every path through this method calls `concluir` once, including answers that dismiss
    // nothing.
    if (resposta.acao != acaoDesligar) {
        concluir();
        return;
    }
    std::optional<Gatilho> gatilho;
    // Without the key, or without a trigger for its value, the answer is completed and nothing is
    // dismissed.
    if (auto valor = resposta.infoDoUsuario.find(chaveGatilho); valor != resposta.infoDoUsuario.end()) {
        gatilho = Gatilho::deRawValue(valor->second);
    }
    if (gatilho) {
        // The trigger is copied into the lambda because the work runs after this call has
        // returned. `concluir` does not wait for the dismissal.
        noPrincipal([fraco, g = *gatilho] {
            if (fraco && fraco->aoDispensar_) fraco->aoDispensar_(g);
        });
    }
    concluir();
}

void Avisos::apresentar(const std::function<void(unsigned)>& concluir) {
    concluir(plataforma::apresentarFaixa | plataforma::apresentarSom);
}

}  // namespace lumora
