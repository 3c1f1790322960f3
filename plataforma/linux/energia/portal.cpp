// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia/portal.hpp"

#include <QDBusObjectPath>
#include <QVariantMap>
#include <atomic>

#include "plataforma/energia.hpp"

namespace plataforma::energia {

namespace {

const QString caminhoDoPortal = QStringLiteral("/org/freedesktop/portal/desktop");
const QString pedidoDoPortal = QStringLiteral("org.freedesktop.portal.Request");

// Request handles are fresh for every call; the counter is shared by every adapter of the
// process because they may share a connection.
QString novaFicha() {
    static std::atomic<std::uint32_t> fichas{0};
    return QStringLiteral("nembra%1").arg(++fichas);
}

QString caminhoDoPedido(const QDBusConnection& barramento, const QString& ficha) {
    QString remetente = barramento.baseService();
    remetente.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return caminhoDoPortal + QStringLiteral("/request/") + remetente + QLatin1Char('/') + ficha;
}

void fechar(QDBusConnection barramento, const QString& caminho) {
    QDBusMessage m = QDBusMessage::createMethodCall(Portal::servico, caminho, pedidoDoPortal, QStringLiteral("Close"));
    m.setAutoStartService(false);
    barramento.send(m);
}

bool semTempo(const QDBusMessage& resposta) { return codigoDoErro(resposta) == Energia::semResposta; }

}  // namespace

const QString Portal::servico = QStringLiteral("org.freedesktop.portal.Desktop");

Portal::Portal(Contexto contexto, uint bandeiras, int esperaDoPortal)
    : Segurador(std::move(contexto)), bandeiras_(bandeiras), esperaDoPortal_(esperaDoPortal) {
    prazo_.setSingleShot(true);
}

Portal::~Portal() { soltar(); }

void Portal::devolver() {
    prazo_.stop();
    // The portal handles our messages in order and makes the request before it answers: a Close
    // sent now finds it, also while its answer is still on the way.
    const QDBusConnection sessao = contexto().sessao;
    if (pedido_)
        fechar(sessao, *pedido_);
    else if (!previsto_.isEmpty() && !decidido_)
        fechar(sessao, previsto_);
    pedido_.reset();
    segura_ = false;
}

void Portal::pedir(AoSegurar aoSegurar, AoPerder aoPerder) {
    aoSegurar_ = std::move(aoSegurar);
    aoPerder_ = std::move(aoPerder);
    QDBusConnection sessao = contexto().sessao;
    const QString ficha = novaFicha();
    previsto_ = caminhoDoPedido(sessao, ficha);

    // Listen where the request will be before asking, so a quick verdict is not missed.
    auto escutar = [this, sessao](const QString& caminho) {
        ouvir(sessao, QString(), caminho, pedidoDoPortal, QStringLiteral("Response"), [this](const QDBusMessage& m) {
            if (m.arguments().isEmpty()) return;
            veredito(m.arguments().first().toUInt(), m.service());
        });
    };
    escutar(previsto_);
    vigiarDono(sessao, servico, [this](const QString&) {
        if (segura_) {
            segura_ = false;
            pedido_.reset();
            aoPerder_(QStringLiteral("the portal left the bus"));
        }
    });
    connect(&prazo_, &QTimer::timeout, this, [this] {
        if (decidido_) return;
        decidido_ = true;
        segura_ = true;  // not refused in time: a portal that never tells
        aoSegurar_(Energia::criada, {});
    });

    QDBusMessage chamada = QDBusMessage::createMethodCall(
        servico, caminhoDoPortal, QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
    chamada << QString() << bandeiras_
            << QVariantMap{{QStringLiteral("reason"), contexto().nome}, {QStringLiteral("handle_token"), ficha}};
    const QString previsto = previsto_;
    chamar(
        sessao, chamada,
        [this, escutar](const QDBusMessage& resposta) {
            if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().isEmpty()) {
                // The portal may yet make a request whose call ran out of time.
                if (semTempo(resposta)) fechar(contexto().sessao, previsto_);
                decidido_ = true;
                const bool erro = resposta.type() == QDBusMessage::ErrorMessage;
                return aoSegurar_(erro ? codigoDoErro(resposta) : Energia::erroDoBarramento, porqueDoErro(resposta));
            }
            pedido_ = resposta.arguments().first().value<QDBusObjectPath>().path();
            dono_ = resposta.service();
            if (*pedido_ != previsto_) escutar(*pedido_);  // an older portal picks its own handle
            prazo_.start(esperaDoPortal_);
            for (const auto& [codigo, remetente] : std::exchange(antecipados_, {})) veredito(codigo, remetente);
        },
        [sessao, previsto](const QDBusMessage& resposta) {
            if (resposta.type() == QDBusMessage::ReplyMessage && !resposta.arguments().isEmpty()) {
                const QString feito = resposta.arguments().first().value<QDBusObjectPath>().path();
                if (feito != previsto) fechar(sessao, feito);
            } else if (semTempo(resposta)) {
                fechar(sessao, previsto);
            }
        });
}

void Portal::veredito(uint codigo, const QString& remetente) {
    if (!pedido_) {  // who made the request is known only with the call's answer
        if (!decidido_ && antecipados_.size() < 8) antecipados_.emplace_back(codigo, remetente);
        return;
    }
    if (remetente != dono_) return;  // only the portal that made the request speaks for it
    if (codigo == 0) {
        if (decidido_) return;
        decidido_ = true;
        prazo_.stop();
        segura_ = true;
        return aoSegurar_(Energia::criada, {});
    }
    fechar(contexto().sessao, *pedido_);  // gone from the portal already, or closed here
    pedido_.reset();
    if (segura_) {
        segura_ = false;
        return aoPerder_(QStringLiteral("resposta %1").arg(codigo));
    }
    if (decidido_) return;
    decidido_ = true;
    prazo_.stop();
    aoSegurar_(Energia::recusada, QStringLiteral("resposta %1").arg(codigo));
}

}  // namespace plataforma::energia
