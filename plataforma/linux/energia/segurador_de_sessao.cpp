// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia/segurador_de_sessao.hpp"

#include <utility>

#include "plataforma/energia.hpp"

namespace plataforma::energia {

namespace {

// Takes, checks, watches and releases one hold that a session service identifies by a uint cookie.
// pedir subscribes first, then sends the call described by the ServicoDeSessao. If the service has
// no questions, the cookie alone confirms the hold; otherwise conferir compares the service's
// state after the answer and again on each signal, with prazo_ limiting the wait. biscoito_ means
// there is something to release, while segura_ means the hold was reported as in place.
QDBusMessage pedidoDeSoltar(const ServicoDeSessao& s, uint biscoito) {
    QDBusMessage m = QDBusMessage::createMethodCall(s.servico, s.caminho, s.interface, s.soltar);
    m << biscoito;
    m.setAutoStartService(false);
    return m;
}

std::optional<uint> biscoitoDa(const QDBusMessage& resposta) {
    // toUInt would convert other types or yield 0 on failure, so the exact type is required before
    // the value is taken for a cookie.
    if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().size() != 1 ||
        resposta.arguments().first().metaType() != QMetaType::fromType<uint>())
        return std::nullopt;
    return resposta.arguments().first().toUInt();
}

}  // namespace

bool verdadeiro(const QDBusMessage& resposta) {
    return resposta.type() == QDBusMessage::ReplyMessage && resposta.arguments().size() == 1 &&
           resposta.arguments().first().metaType() == QMetaType::fromType<bool>() &&
           resposta.arguments().first().toBool();
}

SeguradorDeSessao::SeguradorDeSessao(Contexto contexto, ServicoDeSessao servico)
    : Segurador(std::move(contexto)), servico_(std::move(servico)) {
    prazo_.setSingleShot(true);
}

// soltar() has to run here: by the time the base destructor runs, this class's devolver() can no
// longer be reached.
SeguradorDeSessao::~SeguradorDeSessao() { soltar(); }

void SeguradorDeSessao::devolver() {
    prazo_.stop();
    if (biscoito_) QDBusConnection(contexto().sessao).send(pedidoDeSoltar(servico_, *biscoito_));
    biscoito_.reset();
    segura_ = false;
}

void SeguradorDeSessao::pedir(AoSegurar aoSegurar, AoPerder aoPerder) {
    aoSegurar_ = std::move(aoSegurar);
    aoPerder_ = std::move(aoPerder);
    const QDBusConnection sessao = contexto().sessao;
    for (const QString& sinal : servico_.sinais)
        ouvir(sessao, servico_.servico, servico_.caminho, servico_.interface, sinal,
              [this](const QDBusMessage&) { conferir(); });
    // The holds live in the service's process: another owner knows nothing of ours.
    vigiarDono(sessao, servico_.servico, [this](const QString&) {
        // If there was no cookie, nothing is reported here; a call still in flight reports through
        // its own answer.
        const bool tinha = biscoito_.has_value();
        biscoito_.reset();
        if (segura_)
            perdeu(servico_.servico + QStringLiteral(" left the bus"));
        else if (tinha)
            aoSegurar_(Energia::semServico, servico_.servico + QStringLiteral(" left the bus"));
    });
    connect(&prazo_, &QTimer::timeout, this, [this] {
        if (!segura_) aoSegurar_(Energia::recusada, QStringLiteral("answered, but its state never showed it"));
    });

    QDBusMessage chamada =
        QDBusMessage::createMethodCall(servico_.servico, servico_.caminho, servico_.interface, servico_.pedir);
    chamada.setArguments(servico_.argumentos);
    // The second callback below runs once the holder has let go, so it works from its own copy and
    // does not touch servico_.
    const ServicoDeSessao servico = servico_;
    chamar(
        sessao, chamada,
        [this](const QDBusMessage& resposta) {
            biscoito_ = biscoitoDa(resposta);
            if (!biscoito_) {
                const bool erro = resposta.type() == QDBusMessage::ErrorMessage;
                return aoSegurar_(erro ? codigoDoErro(resposta) : Energia::erroDoBarramento, porqueDoErro(resposta));
            }
            if (servico_.perguntas.empty()) return segura();
            // The state may lag behind the answer. The first check can therefore fail without
            // refusing the hold, and a later signal can still confirm it before the deadline.
            prazo_.start(contexto().esperaDaConferencia);
            conferir();
        },
        [sessao, servico](const QDBusMessage& resposta) {
            // The service granted a hold nobody wants any more; without this release it would stay
            // in place.
            if (const auto biscoito = biscoitoDa(resposta))
                QDBusConnection(sessao).send(pedidoDeSoltar(servico, *biscoito));
        });
}

void SeguradorDeSessao::conferir() {
    if (!biscoito_ || servico_.perguntas.empty()) return;
    chamarTodos(contexto().sessao, servico_.perguntas, [this](const std::vector<QDBusMessage>& respostas) {
        // The cookie may have been dropped while the questions were in flight, and then the
        // answers no longer concern a hold of ours.
        if (!biscoito_) return;
        const bool mostra = servico_.mostra(respostas);
        // Only a change is reported: repeated signals with the same state do nothing, and a hold
        // not shown yet is left to the next signal or to prazo_.
        if (mostra && !segura_)
            segura();
        else if (!mostra && segura_)
            perdeu(QStringLiteral("its state no longer shows it"));
    });
}

void SeguradorDeSessao::segura() {
    segura_ = true;
    prazo_.stop();
    aoSegurar_(Energia::criada, {});
}

void SeguradorDeSessao::perdeu(const QString& porque) {
    segura_ = false;
    aoPerder_(porque);
}

}  // namespace plataforma::energia
