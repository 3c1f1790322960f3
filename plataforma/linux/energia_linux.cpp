// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia_linux.hpp"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace plataforma {

namespace {

const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString caminhoDoPortal = QStringLiteral("/org/freedesktop/portal/desktop");
const QString pedidoDoPortal = QStringLiteral("org.freedesktop.portal.Request");
const QString protetorDeTela = QStringLiteral("org.freedesktop.ScreenSaver");
const QString caminhoDoProtetor = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString logind = QStringLiteral("org.freedesktop.login1");

constexpr std::uint32_t inibirSuspensao = 4;
constexpr std::uint32_t inibirOcioso = 8;

// One thing a route asks for.
struct Parte {
    // haProtetor holds nothing: it asks the bus whether a ScreenSaver is there at all.
    enum Peca { haProtetor, portal, protetor, logind } peca;
    std::uint32_t bandeiras = 0;  // the portal's
};

struct Rota {
    const char* nome;
    std::vector<Parte> partes;
};

const std::vector<Rota>& rotasDa(bool tela) {
    static const std::vector<Rota> daTela = {
        {"portal 12", {{Parte::portal, inibirOcioso | inibirSuspensao}}},
        // Backends that refuse 12 (xdg-desktop-portal-gtk) hold idle through the session's
        // ScreenSaver, and answer 0 even when there is none: without one, the 0 holds nothing.
        {"portal 8 + logind idle", {{Parte::haProtetor}, {Parte::portal, inibirOcioso}, {Parte::logind}}},
        {"ScreenSaver + logind idle", {{Parte::protetor}, {Parte::logind}}},
    };
    static const std::vector<Rota> doSistema = {
        {"portal 4", {{Parte::portal, inibirSuspensao}}},
        {"logind idle", {{Parte::logind}}},
    };
    return tela ? daTela : doSistema;
}

// Nobody there to answer this call: no owner of the name, or an owner without the object or
// interface (a portal whose backends offer no Inhibit), or no bus at all.
bool ninguemAtende(const QDBusError& erro) {
    switch (erro.type()) {
        case QDBusError::ServiceUnknown:
        case QDBusError::UnknownObject:
        case QDBusError::UnknownInterface:
        case QDBusError::UnknownMethod:
        case QDBusError::Disconnected:
        case QDBusError::NoServer:
            return true;
        default:
            return erro.name() == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner");
    }
}

bool semTempo(const QDBusError& erro) {
    return erro.type() == QDBusError::NoReply || erro.type() == QDBusError::Timeout ||
           erro.type() == QDBusError::TimedOut;
}

std::int32_t codigoDo(const QDBusError& erro) {
    if (ninguemAtende(erro)) return Energia::semServico;
    if (semTempo(erro)) return Energia::semResposta;
    return Energia::erroDoBarramento;
}

// Request handles are fresh for every call; the counter is shared by every adapter of the
// process because they may share a connection.
QString novaFicha() {
    static std::atomic<std::uint32_t> fichas{0};
    return QStringLiteral("nembra%1").arg(++fichas);
}

// Where the portal puts the request of `ficha` made from `barramento`.
QString caminhoDoPedido(const QDBusConnection& barramento, const QString& ficha) {
    QString remetente = barramento.baseService();
    remetente.remove(0, 1).replace(QLatin1Char('.'), QLatin1Char('_'));
    return caminhoDoPortal + QStringLiteral("/request/") + remetente + QLatin1Char('/') + ficha;
}

QDBusMessage fecharPedido(const QString& caminho) {
    return QDBusMessage::createMethodCall(portal, caminho, pedidoDoPortal, QStringLiteral("Close"));
}

QDBusMessage desinibir(uint biscoito) {
    QDBusMessage chamada = QDBusMessage::createMethodCall(protetorDeTela, caminhoDoProtetor, protetorDeTela,
                                                          QStringLiteral("UnInhibit"));
    chamada << biscoito;
    return chamada;
}

}  // namespace

// Hears the Response of one portal request, with the message, so its sender can be checked.
class OuvinteDoPedido : public QObject {
    Q_OBJECT
public:
    OuvinteDoPedido(std::function<void(uint, const QString&)> aoOuvir, QObject* pai)
        : QObject(pai), aoOuvir_(std::move(aoOuvir)) {}

public slots:
    void Response(uint codigo, const QVariantMap&, const QDBusMessage& mensagem) {
        aoOuvir_(codigo, mensagem.service());
    }

private:
    std::function<void(uint, const QString&)> aoOuvir_;
};

struct EnergiaLinux::Assercao {
    std::uint32_t id;
    bool tela;
    QString motivo;
    AoResponder aoResponder;
    std::size_t rota = 0;   // the route being tried
    std::size_t parte = 0;  // its part being asked for
    bool segura = false;    // reported as held
    // The portal is not there or did not answer in time: later routes do not wait on it again.
    std::optional<std::int32_t> portalMudo;
    // Moves on whenever the parts asked for so far are given up: an answer to an older ask is
    // then given back as soon as it comes.
    std::uint64_t vez = 0;

    // What the route being tried holds so far.
    std::optional<QString> pedido;  // the portal request
    std::optional<uint> biscoito;   // the ScreenSaver cookie
    QDBusUnixFileDescriptor trava;  // logind's lock lasts while this descriptor is open

    // The portal part: where the portal puts the request while the call is in flight, who
    // answered it, verdicts heard before that answer, and the wait for the verdict.
    std::optional<QString> pedidoNoAr;
    QString donoDoPedido;
    std::vector<std::pair<uint, QString>> vereditosAntecipados;
    QPointer<OuvinteDoPedido> ouvinte;
    QPointer<QTimer> prazo;

    QStringList tentativas;  // what each route refused, for the log
};

EnergiaLinux::EnergiaLinux(QDBusConnection sessao, QDBusConnection sistema, std::chrono::milliseconds espera,
                           std::chrono::milliseconds esperaDoPortal)
    : sessao_(std::move(sessao)),
      sistema_(std::move(sistema)),
      espera_(static_cast<int>(espera.count())),
      esperaDoPortal_(static_cast<int>(esperaDoPortal.count())) {}

EnergiaLinux::~EnergiaLinux() {
    for (auto& [id, a] : assercoes_) soltarPartes(*a);
}

std::uint32_t EnergiaLinux::criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                           AoResponder aoResponder) {
    while (proximoId_ == 0 || assercoes_.contains(proximoId_)) ++proximoId_;
    const std::uint32_t id = proximoId_++;
    const bool tela = tipo == "PreventUserIdleDisplaySleep";
    if (nivel != 255 || (!tela && tipo != "PreventUserIdleSystemSleep")) {
        aoResponder(id, Veredito{nivel != 255 ? nivelInvalido : tipoDesconhecido, {}});
        return id;
    }

    auto a = std::make_shared<Assercao>();
    a->id = id;
    a->tela = tela;
    a->motivo = QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size()));
    a->aoResponder = std::move(aoResponder);
    assercoes_.emplace(id, a);
    pedirParte(a);
    return id;
}

void EnergiaLinux::liberarAsseracao(std::uint32_t id) {
    const auto achada = assercoes_.find(id);
    if (achada == assercoes_.end()) return;
    const Ponteiro a = achada->second;
    assercoes_.erase(achada);
    soltarPartes(*a);
}

void EnergiaLinux::pedirParte(const Ponteiro& a) {
    const Parte& parte = rotasDa(a->tela)[a->rota].partes[a->parte];
    switch (parte.peca) {
        case Parte::haProtetor: return perguntarPeloProtetor(a);
        case Parte::portal: return pedirAoPortal(a, parte.bandeiras);
        case Parte::protetor: return pedirAoProtetor(a);
        case Parte::logind: return pedirAoLogind(a);
    }
}

void EnergiaLinux::pedirAoPortal(const Ponteiro& a, std::uint32_t bandeiras) {
    if (a->portalMudo) return parteRecusada(a, *a->portalMudo, QStringLiteral("no portal"));
    const std::uint64_t vez = a->vez;
    const QString ficha = novaFicha();
    const QString previsto = caminhoDoPedido(sessao_, ficha);
    a->pedidoNoAr = previsto;
    a->donoDoPedido.clear();

    // Listen where the request will be before asking, so a quick verdict is not missed.
    auto ouvir = [this, a, vez](const QString& caminho) {
        if (a->ouvinte) a->ouvinte->deleteLater();
        a->ouvinte = new OuvinteDoPedido(
            [this, a, vez](uint codigo, const QString& remetente) { vereditoDoPortal(a, vez, codigo, remetente); },
            contexto_.get());
        sessao_.connect(QString(), caminho, pedidoDoPortal, QStringLiteral("Response"), a->ouvinte,
                        SLOT(Response(uint, QVariantMap, QDBusMessage)));
    };
    ouvir(previsto);

    QDBusMessage chamada = QDBusMessage::createMethodCall(portal, caminhoDoPortal,
                                                          QStringLiteral("org.freedesktop.portal.Inhibit"),
                                                          QStringLiteral("Inhibit"));
    chamada << QString() << bandeiras
            << QVariantMap{{QStringLiteral("reason"), a->motivo}, {QStringLiteral("handle_token"), ficha}};
    auto* emVoo = new QDBusPendingCallWatcher(sessao_.asyncCall(chamada, espera_), contexto_.get());
    QObject::connect(emVoo, &QDBusPendingCallWatcher::finished, contexto_.get(),
                     [this, a, vez, previsto, emVoo, ouvir] {
        emVoo->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> resposta = *emVoo;
        // The portal may yet make a request whose call ran out of time.
        const std::optional<QString> feito = resposta.isValid()               ? resposta.value().path()
                                             : semTempo(resposta.error()) ? std::optional(previsto)
                                                                          : std::nullopt;
        if (vez != a->vez) {
            if (feito) enviar(sessao_, fecharPedido(*feito));
            return;
        }
        a->pedidoNoAr.reset();
        if (!resposta.isValid()) {
            if (feito) enviar(sessao_, fecharPedido(*feito));
            const std::int32_t codigo = codigoDo(resposta.error());
            if (codigo != erroDoBarramento) a->portalMudo = codigo;
            parteRecusada(a, codigo, resposta.error().name());
            return;
        }
        a->pedido = *feito;
        a->donoDoPedido = emVoo->reply().service();
        if (*feito != previsto) ouvir(*feito);  // an older portal picks its own handle
        a->prazo = new QTimer(contexto_.get());
        a->prazo->setSingleShot(true);
        QObject::connect(a->prazo, &QTimer::timeout, contexto_.get(), [this, a, vez] {
            if (vez != a->vez || !a->prazo) return;
            a->prazo->deleteLater();
            a->prazo = nullptr;
            parteSegura(a);  // not refused in time: a portal that never tells
        });
        a->prazo->start(esperaDoPortal_);
        for (const auto& [codigo, remetente] : std::exchange(a->vereditosAntecipados, {})) {
            if (remetente != a->donoDoPedido) continue;
            vereditoDoPortal(a, vez, codigo, remetente);  // heard before the handle came
            break;
        }
    });
}

void EnergiaLinux::vereditoDoPortal(const Ponteiro& a, std::uint64_t vez, std::uint32_t codigo,
                                    const QString& remetente) {
    if (vez != a->vez) return;
    if (a->pedidoNoAr) {  // who made the request is known only with the call's answer
        if (a->vereditosAntecipados.size() < 8) a->vereditosAntecipados.emplace_back(codigo, remetente);
        return;
    }
    if (remetente != a->donoDoPedido) return;  // only the portal that made the request speaks for it
    const bool esperando = a->prazo;
    if (a->prazo) {
        a->prazo->stop();
        a->prazo->deleteLater();
        a->prazo = nullptr;
    }
    if (codigo == 0) {
        if (esperando) parteSegura(a);
        return;
    }
    parteRecusada(a, recusada, QStringLiteral("resposta %1").arg(codigo));
}

void EnergiaLinux::perguntarPeloProtetor(const Ponteiro& a) {
    const std::uint64_t vez = a->vez;
    QDBusMessage chamada = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    chamada << protetorDeTela;
    auto* emVoo = new QDBusPendingCallWatcher(sessao_.asyncCall(chamada, espera_), contexto_.get());
    QObject::connect(emVoo, &QDBusPendingCallWatcher::finished, contexto_.get(), [this, a, vez, emVoo] {
        emVoo->deleteLater();
        const QDBusPendingReply<bool> resposta = *emVoo;
        if (vez != a->vez) return;
        if (!resposta.isValid()) return parteRecusada(a, codigoDo(resposta.error()), resposta.error().name());
        if (!resposta.value()) return parteRecusada(a, semServico, QStringLiteral("no ") + protetorDeTela);
        parteSegura(a);
    });
}

void EnergiaLinux::pedirAoProtetor(const Ponteiro& a) {
    const std::uint64_t vez = a->vez;
    QDBusMessage chamada = QDBusMessage::createMethodCall(protetorDeTela, caminhoDoProtetor, protetorDeTela,
                                                          QStringLiteral("Inhibit"));
    chamada << a->motivo << a->motivo;
    auto* emVoo = new QDBusPendingCallWatcher(sessao_.asyncCall(chamada, espera_), contexto_.get());
    QObject::connect(emVoo, &QDBusPendingCallWatcher::finished, contexto_.get(), [this, a, vez, emVoo] {
        emVoo->deleteLater();
        const QDBusPendingReply<uint> resposta = *emVoo;
        if (vez != a->vez) {
            if (resposta.isValid()) enviar(sessao_, desinibir(resposta.value()));
            return;
        }
        if (!resposta.isValid()) {
            parteRecusada(a, codigoDo(resposta.error()), resposta.error().name());
            return;
        }
        a->biscoito = resposta.value();  // 0 is a cookie like any other
        parteSegura(a);
    });
}

void EnergiaLinux::pedirAoLogind(const Ponteiro& a) {
    const std::uint64_t vez = a->vez;
    QDBusMessage chamada = QDBusMessage::createMethodCall(logind, QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QStringLiteral("Inhibit"));
    chamada << QStringLiteral("idle") << a->motivo << a->motivo << QStringLiteral("block");
    auto* emVoo = new QDBusPendingCallWatcher(sistema_.asyncCall(chamada, espera_), contexto_.get());
    QObject::connect(emVoo, &QDBusPendingCallWatcher::finished, contexto_.get(), [this, a, vez, emVoo] {
        emVoo->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> resposta = *emVoo;
        if (vez != a->vez) return;  // a lock handed over late closes with the reply
        if (!resposta.isValid()) {
            parteRecusada(a, codigoDo(resposta.error()), resposta.error().name());
            return;
        }
        if (!resposta.value().isValid()) {
            parteRecusada(a, erroDoBarramento, QStringLiteral("no descriptor"));
            return;
        }
        a->trava = resposta.value();
        parteSegura(a);
    });
}

void EnergiaLinux::parteSegura(const Ponteiro& a) {
    const Rota& rota = rotasDa(a->tela)[a->rota];
    if (++a->parte < rota.partes.size()) return pedirParte(a);
    a->segura = true;
    responder(a, Veredito{criada, rota.nome});
}

void EnergiaLinux::parteRecusada(const Ponteiro& a, std::int32_t codigo, const QString& porque) {
    const std::vector<Rota>& rotas = rotasDa(a->tela);
    soltarPartes(*a);
    a->tentativas << QString::fromUtf8(rotas[a->rota].nome) + QStringLiteral(": ") + porque;
    const bool ultima = a->segura || a->rota + 1 == rotas.size();
    if (!ultima) {
        ++a->rota;
        a->parte = 0;
        return pedirParte(a);
    }
    // Out of routes, or what held is lost: the assertion is spent.
    assercoes_.erase(a->id);
    responder(a, Veredito{codigo, a->tentativas.join(QStringLiteral("; ")).toStdString()});
}

void EnergiaLinux::soltarPartes(Assercao& a) {
    ++a.vez;
    if (a.pedido) enviar(sessao_, fecharPedido(*a.pedido));
    // The portal handles our messages in order and makes the request before it answers: a Close
    // sent now finds it, also when we are about to quit and its answer will never be read here.
    // The answer, if it is read, closes the handle it names once more (an older portal may have
    // picked another).
    if (a.pedidoNoAr) enviar(sessao_, fecharPedido(*a.pedidoNoAr));
    if (a.biscoito) enviar(sessao_, desinibir(*a.biscoito));
    a.trava = QDBusUnixFileDescriptor();  // closes our end of logind's lock
    a.pedido.reset();
    a.biscoito.reset();
    a.pedidoNoAr.reset();
    a.vereditosAntecipados.clear();
    if (a.ouvinte) a.ouvinte->deleteLater();
    a.ouvinte = nullptr;
    if (a.prazo) {
        a.prazo->stop();
        a.prazo->deleteLater();
    }
    a.prazo = nullptr;
}

void EnergiaLinux::responder(const Ponteiro& a, const Veredito& veredito) {
    // The answer may release or ask again: it gets a copy, and nothing here is touched after.
    const AoResponder aoResponder = a->aoResponder;
    aoResponder(a->id, veredito);
}

void EnergiaLinux::enviar(QDBusConnection& barramento, const QDBusMessage& mensagem) {
    QDBusMessage semAtivar = mensagem;
    semAtivar.setAutoStartService(false);
    barramento.send(semAtivar);
}

}  // namespace plataforma

#include "energia_linux.moc"
