// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/avisos/centro_de_avisos_freedesktop.hpp"

#include <QDBusError>
#include <QDBusMessage>
#include <QDir>
#include <QUrl>
#include <QVariantMap>
#include <algorithm>

namespace plataforma {

namespace {

const QString servico = QStringLiteral("org.freedesktop.Notifications");
const QString caminho = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Notification servers take a URI or an icon-theme name, not a bare path.
QString iconeParaOServidor(const QString& icone) {
    if (QDir::isAbsolutePath(icone)) return QUrl::fromLocalFile(icone).toString();
    return icone;
}

QString qt(const std::string& texto) { return QString::fromStdString(texto); }

}  // namespace

// One asynchronous reply, handed over in the bus's own order. A QDBusPendingCallWatcher may
// report a reply after bus signals that came later, which would let a click overtake the id it
// names, or a stale owner lookup overwrite a newer owner.
class RespostaDoBarramento : public QObject {
    Q_OBJECT

public:
    // `aoChegar` gets the reply, or an error message when the call failed.
    static void chamar(const QDBusConnection& barramento, const QDBusMessage& chamada, QObject* dono,
                       std::function<void(const QDBusMessage&)> aoChegar) {
        auto* resposta = new RespostaDoBarramento(std::move(aoChegar), dono);
        if (!barramento.callWithCallback(chamada, resposta, SLOT(chegou(QDBusMessage)),
                                         SLOT(falhou(QDBusError, QDBusMessage)))) {
            // Not even sent (no connection): answered as a failure, still later, like any reply.
            QMetaObject::invokeMethod(
                resposta, [resposta] { resposta->chegou(QDBusMessage::createError(QDBusError::Disconnected, {})); },
                Qt::QueuedConnection);
        }
    }

private slots:
    void chegou(const QDBusMessage& resposta) {
        deleteLater();
        // Once only, whichever of the two slots comes.
        if (auto f = std::exchange(aoChegar_, nullptr)) f(resposta);
    }
    void falhou(const QDBusError& erro, const QDBusMessage&) {
        chegou(QDBusMessage::createError(erro));
    }

private:
    RespostaDoBarramento(std::function<void(const QDBusMessage&)> aoChegar, QObject* dono)
        : QObject(dono), aoChegar_(std::move(aoChegar)) {}

    std::function<void(const QDBusMessage&)> aoChegar_;
};

CentroDeAvisosFreedesktop::CentroDeAvisosFreedesktop(QDBusConnection barramento, QString nomeDoApp,
                                                     QString icone, QString entradaDeDesktop,
                                                     QObject* pai)
    : QObject(pai),
      barramento_(std::move(barramento)),
      nomeDoApp_(std::move(nomeDoApp)),
      icone_(iconeParaOServidor(icone)),
      entradaDeDesktop_(std::move(entradaDeDesktop)),
      vigia_(servico, barramento_, QDBusServiceWatcher::WatchForOwnerChange) {
    // The watcher's match rule is in place before the question goes out, so no change can fall
    // between them.
    connect(&vigia_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& novo) {
                ++trocasDeDono_;
                trocarDono(novo);
            });
    // Signals are taken from any sender and checked against the owner we follow ourselves, so
    // the check does not rest on the bus library's own lookup of the name (a blocking call).
    barramento_.connect(QString(), caminho, interface, QStringLiteral("ActionInvoked"), QStringLiteral("us"), this,
                        SLOT(aoInvocarAcao(QDBusMessage)));
    barramento_.connect(QString(), caminho, interface, QStringLiteral("NotificationClosed"), QStringLiteral("uu"),
                        this, SLOT(aoFechar(QDBusMessage)));
    perguntarDono();
}

CentroDeAvisosFreedesktop::~CentroDeAvisosFreedesktop() {
    barramento_.disconnect(QString(), caminho, interface, QStringLiteral("ActionInvoked"), QStringLiteral("us"),
                           this, SLOT(aoInvocarAcao(QDBusMessage)));
    barramento_.disconnect(QString(), caminho, interface, QStringLiteral("NotificationClosed"), QStringLiteral("uu"),
                           this, SLOT(aoFechar(QDBusMessage)));
}

void CentroDeAvisosFreedesktop::definirDelegado(Delegado delegado) { delegado_ = std::move(delegado); }

void CentroDeAvisosFreedesktop::definirCategorias(std::vector<CategoriaDeAviso> categorias) {
    categorias_ = std::move(categorias);
}

void CentroDeAvisosFreedesktop::obterEstadoDaAutorizacao(std::function<void(EstadoDaAutorizacao)> resposta) {
    perguntarCapacidades([resposta = std::move(resposta)](bool respondeu) {
        resposta(respondeu ? EstadoDaAutorizacao::autorizado : EstadoDaAutorizacao::negado);
    });
}

// Servers have no notion of alert or sound permission; what counts is that one is there.
void CentroDeAvisosFreedesktop::pedirAutorizacao(unsigned, std::function<void(bool)> resposta) {
    perguntarCapacidades(std::move(resposta));
}

void CentroDeAvisosFreedesktop::perguntarCapacidades(std::function<void(bool)> resposta) {
    auto chamada = QDBusMessage::createMethodCall(servico, caminho, interface, QStringLiteral("GetCapabilities"));
    RespostaDoBarramento::chamar(barramento_, chamada, this,
                                 [this, resposta = std::move(resposta)](const QDBusMessage& r) {
                                     const bool respondeu = r.type() == QDBusMessage::ReplyMessage;
                                     if (respondeu) {
                                         mostraAcoes_ = r.arguments().value(0).toStringList().contains(
                                             QStringLiteral("actions"));
                                     }
                                     resposta(respondeu);
                                 });
}

void CentroDeAvisosFreedesktop::adicionar(const PedidoDeAviso& pedido) {
    const auto& conteudo = pedido.conteudo;
    QStringList acoes;
    // A server known to draw no buttons gets none; one not asked yet gets them, since servers
    // without actions ignore them.
    if (conteudo.categoria && mostraAcoes_.value_or(true)) {
        auto categoria = std::find_if(categorias_.begin(), categorias_.end(),
                                      [&](const CategoriaDeAviso& c) { return c.identificador == *conteudo.categoria; });
        if (categoria != categorias_.end()) {
            for (const auto& acao : categoria->acoes) acoes << qt(acao.identificador) << qt(acao.titulo);
        }
    }
    QVariantMap dicas;
    if (!entradaDeDesktop_.isEmpty()) dicas.insert(QStringLiteral("desktop-entry"), entradaDeDesktop_);
    if (conteudo.somPadrao) dicas.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));

    auto chamada = QDBusMessage::createMethodCall(servico, caminho, interface, QStringLiteral("Notify"));
    chamada << nomeDoApp_ << uint(0) << icone_ << qt(conteudo.titulo) << qt(conteudo.corpo) << acoes << dicas
            << qint32(-1);

    QStringList chaves;
    for (qsizetype i = 0; i < acoes.size(); i += 2) chaves << acoes.at(i);
    Postado postado{pedido.identificador, conteudo.infoDoUsuario, chaves};

    RespostaDoBarramento::chamar(barramento_, chamada, this, [this, postado = std::move(postado)](const QDBusMessage& r) {
        const auto argumentos = r.arguments();
        if (r.type() != QDBusMessage::ReplyMessage || argumentos.size() != 1) return;
        postados_.insert_or_assign(argumentos.at(0).toUInt(), postado);
    });
}

void CentroDeAvisosFreedesktop::aoInvocarAcao(const QDBusMessage& mensagem) {
    const auto argumentos = mensagem.arguments();
    if (!doServidor(mensagem) || argumentos.size() != 2) return;
    const uint id = argumentos.at(0).toUInt();
    const QString chave = argumentos.at(1).toString();
    auto postado = postados_.find(id);
    if (postado == postados_.end()) return;
    if (chave != QLatin1String(acaoPadraoDoAviso.data(), qsizetype(acaoPadraoDoAviso.size())) &&
        !postado->second.acoes.contains(chave))
        return;

    RespostaAoAviso resposta{postado->second.identificador, postado->second.infoDoUsuario, chave.toStdString()};
    // A copy, so a delegate that replaces itself does not destroy the call under way.
    auto responder = delegado_.responder;
    // Nothing waits on the completion here: the server has already done what it does.
    if (responder) responder(resposta, [] {});
}

void CentroDeAvisosFreedesktop::aoFechar(const QDBusMessage& mensagem) {
    const auto argumentos = mensagem.arguments();
    if (!doServidor(mensagem) || argumentos.size() != 2) return;
    postados_.erase(argumentos.at(0).toUInt());
}

bool CentroDeAvisosFreedesktop::doServidor(const QDBusMessage& mensagem) const {
    return !dono_.isEmpty() && mensagem.service() == dono_;
}

void CentroDeAvisosFreedesktop::perguntarDono() {
    auto chamada = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    chamada << servico;
    const auto trocasAntes = trocasDeDono_;
    RespostaDoBarramento::chamar(barramento_, chamada, this, [this, trocasAntes](const QDBusMessage& r) {
        // A change seen since the question is at least as new as this answer.
        if (trocasDeDono_ != trocasAntes) return;
        const bool temDono = r.type() == QDBusMessage::ReplyMessage && !r.arguments().isEmpty();
        trocarDono(temDono ? r.arguments().at(0).toString() : QString());
    });
}

void CentroDeAvisosFreedesktop::trocarDono(const QString& novo) {
    if (novo == dono_) return;
    dono_ = novo;
    // Ids belong to the server that issued them; a new server starts afresh.
    postados_.clear();
    mostraAcoes_.reset();
}

}  // namespace plataforma

#include "centro_de_avisos_freedesktop.moc"
