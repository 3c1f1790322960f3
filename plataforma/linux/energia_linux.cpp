#include "plataforma/linux/energia_linux.hpp"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>
#include <QVariantMap>
#include <atomic>
#include <utility>

namespace plataforma {

namespace {

const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString caminhoDoPortal = QStringLiteral("/org/freedesktop/portal/desktop");
const QString protetorDeTela = QStringLiteral("org.freedesktop.ScreenSaver");
const QString caminhoDoProtetor = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString logind = QStringLiteral("org.freedesktop.login1");

constexpr std::uint32_t inibirSuspensao = 4;
constexpr std::uint32_t inibirOcioso = 8;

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
    return QDBusMessage::createMethodCall(portal, caminho, QStringLiteral("org.freedesktop.portal.Request"),
                                          QStringLiteral("Close"));
}

}  // namespace

EnergiaLinux::EnergiaLinux(QDBusConnection sessao, QDBusConnection sistema, std::chrono::milliseconds espera)
    : sessao_(std::move(sessao)), sistema_(std::move(sistema)), espera_(static_cast<int>(espera.count())) {}

EnergiaLinux::~EnergiaLinux() {
    for (auto& presa : presas_) soltar(presa.second);
}

std::int32_t EnergiaLinux::criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                          std::uint32_t& id) {
    if (nivel != 255) return nivelInvalido;
    const bool tela = tipo == "PreventUserIdleDisplaySleep";
    if (!tela && tipo != "PreventUserIdleSystemSleep") return tipoDesconhecido;

    const QString motivo = QString::fromUtf8(nome.data(), static_cast<qsizetype>(nome.size()));
    Inibicao nova;
    const std::optional<std::int32_t> peloPortal =
        pedirAoPortal(tela ? inibirOcioso | inibirSuspensao : inibirSuspensao, motivo, nova);
    const std::int32_t codigo = peloPortal ? *peloPortal : pedirSemPortal(tela, motivo, nova);
    if (codigo != criada) return codigo;

    while (proximoId_ == 0 || presas_.contains(proximoId_)) ++proximoId_;
    id = proximoId_++;
    presas_.emplace(id, std::move(nova));
    return criada;
}

void EnergiaLinux::liberarAsseracao(std::uint32_t id) {
    const auto presa = presas_.find(id);
    if (presa == presas_.end()) return;
    Inibicao inibicao = std::move(presa->second);
    presas_.erase(presa);
    soltar(inibicao);
}

std::optional<std::int32_t> EnergiaLinux::pedirAoPortal(std::uint32_t bandeiras, const QString& motivo,
                                                        Inibicao& nova) {
    const QString ficha = novaFicha();
    QDBusMessage chamada = QDBusMessage::createMethodCall(portal, caminhoDoPortal,
                                                          QStringLiteral("org.freedesktop.portal.Inhibit"),
                                                          QStringLiteral("Inhibit"));
    chamada << QString() << bandeiras
            << QVariantMap{{QStringLiteral("reason"), motivo}, {QStringLiteral("handle_token"), ficha}};
    const QDBusReply<QDBusObjectPath> resposta = chamar(sessao_, chamada);
    if (resposta.isValid()) {
        nova.pedido = resposta.value();
        return criada;
    }
    if (ninguemAtende(resposta.error())) return std::nullopt;
    if (semTempo(resposta.error())) {
        // The portal may yet make the request after we stopped waiting; close it where it would
        // appear, or the machine would stay held with nothing here to release it.
        QDBusMessage fechar = fecharPedido(caminhoDoPedido(sessao_, ficha));
        fechar.setAutoStartService(false);
        sessao_.send(fechar);
    }
    return codigoDo(resposta.error());
}

std::int32_t EnergiaLinux::pedirSemPortal(bool tela, const QString& motivo, Inibicao& nova) {
    if (tela) {
        QDBusMessage chamada = QDBusMessage::createMethodCall(protetorDeTela, caminhoDoProtetor, protetorDeTela,
                                                              QStringLiteral("Inhibit"));
        chamada << motivo << motivo;
        const QDBusReply<uint> biscoito = chamar(sessao_, chamada);
        if (!biscoito.isValid()) return codigoDo(biscoito.error());
        nova.biscoito = biscoito.value();  // 0 is a cookie like any other
    }

    QDBusMessage chamada = QDBusMessage::createMethodCall(logind, QStringLiteral("/org/freedesktop/login1"),
                                                          QStringLiteral("org.freedesktop.login1.Manager"),
                                                          QStringLiteral("Inhibit"));
    chamada << QStringLiteral("idle") << motivo << motivo << QStringLiteral("block");
    const QDBusReply<QDBusUnixFileDescriptor> trava = chamar(sistema_, chamada);
    if (!trava.isValid() || !trava.value().isValid()) {
        soltar(nova);
        return trava.isValid() ? erroDoBarramento : codigoDo(trava.error());
    }
    nova.trava = trava.value();
    return criada;
}

void EnergiaLinux::soltar(Inibicao& inibicao) {
    if (inibicao.pedido) chamar(sessao_, fecharPedido(inibicao.pedido->path()));
    if (inibicao.biscoito) {
        QDBusMessage chamada = QDBusMessage::createMethodCall(protetorDeTela, caminhoDoProtetor, protetorDeTela,
                                                              QStringLiteral("UnInhibit"));
        chamada << uint{*inibicao.biscoito};
        chamar(sessao_, chamada);
    }
    inibicao = Inibicao{};  // closes our end of logind's lock
}

QDBusMessage EnergiaLinux::chamar(QDBusConnection& barramento, const QDBusMessage& chamada) const {
    return barramento.call(chamada, QDBus::Block, espera_);
}

}  // namespace plataforma
