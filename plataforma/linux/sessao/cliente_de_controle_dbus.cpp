// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/cliente_de_controle_dbus.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>

#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"
#include "plataforma/linux/sessao/controle_dbus.hpp"
#include "plataforma/linux/sessao/copias_no_barramento.hpp"
#include "plataforma/linux/sessao/inicio_desligado.hpp"

namespace plataforma {

namespace {

// Talks to a copy over QtDBus with blocking calls. Requests other than soltar go through pedir,
// which finds the checked owner with copiaDoNembra, falls back to iniciar only when there is none,
// and then calls the unique name. Readings come whole from GetAll and later changes come through
// Ouvinte; aplicar merges both into a SituacaoDeControle. An empty name with an empty `erro` means
// "no copy", while an empty name with text in `erro` means "stop here", and the methods depend on
// that difference.
constexpr const char* erroDaTravaRecusada = ControleDBus::erroDaTrava;
const QString interfaceDoControle = QStringLiteral("com.sorvane.nembra.Controle");
const QString propriedades = QStringLiteral("org.freedesktop.DBus.Properties");
// A start under a slow machine's load: the bus's own activation limit is 25 s.
constexpr int limiteDoInicioMs = 30000;

// Changes only the fields whose keys are present, so the same code serves a full GetAll reply and
// a partial change: {Falhou: true} leaves `acordado` and the rest as they were. Unknown keys are
// ignored.
void aplicar(SituacaoDeControle& s, const QVariantMap& valores) {
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        QVariant v = it.value();
        // A value still inside a QDBusVariant would convert to false, 0 or empty text, so the
        // wrapper comes off first.
        if (v.userType() == qMetaTypeId<QDBusVariant>()) v = v.value<QDBusVariant>().variant();
        if (it.key() == QLatin1String("Acordado")) s.acordado = v.toBool();
        if (it.key() == QLatin1String("Falhou")) s.falhou = v.toBool();
        if (it.key() == QLatin1String("Fim")) s.fimEmMs = v.toLongLong();
        if (it.key() == QLatin1String("Motivo")) s.motivo = v.toString().toStdString();
        if (it.key() == QLatin1String("Modo")) s.modo = v.toString().toStdString();
        if (it.key() == QLatin1String("Texto")) s.texto = v.toString().toStdString();
        if (it.key() == QLatin1String("BateriaMinima")) s.bateriaMinima = v.toInt();
        if (it.key() == QLatin1String("BateriaBaixa")) s.bateriaBaixa = v.toBool();
    }
}

// Receives the running copy's PropertiesChanged.
class Ouvinte : public QObject {
    Q_OBJECT
public:
    std::function<void(const QVariantMap&)> aoMudar;

public slots:
    // seguir names this slot in a SLOT() string, so its name and parameter types must match that
    // text; a mismatch shows only at run time. Properties listed only as invalidated keep their
    // last value.
    void mudou(const QString& interface, const QVariantMap& valores, const QStringList& invalidados) {
        (void)invalidados;
        // PropertiesChanged is shared by all interfaces of an object, and its first argument tells
        // which one changed.
        if (interface == interfaceDoControle && aoMudar) aoMudar(valores);
    }
};

}  // namespace

// `caminho_` is computed from the member `nome_`, since the parameter has been moved from by then;
// `nome_` must therefore stay declared before it.
ClienteDeControleDBus::ClienteDeControleDBus(QDBusConnection conexao, QString nome, std::filesystem::path executavel,
                                             std::filesystem::path proc)
    : conexao_(std::move(conexao)),
      nome_(std::move(nome)),
      caminho_(AplicativoFreedesktop::caminhoDoObjeto(nome_)),
      executavel_(std::move(executavel)),
      proc_(std::move(proc)) {}

// Tells only that somebody owns the name; whether the owner is Nembra is for copiaDoNembra to say.
bool ClienteDeControleDBus::rodando() {
    if (!conexao_.isConnected()) return false;
    const auto dono = conexao_.interface()->isServiceRegistered(nome_);
    return dono.isValid() && dono.value();
}

QString ClienteDeControleDBus::copiaDoNembra(std::string& erro) {
    if (!conexao_.isConnected()) {
        erro = "no session bus";
        return {};
    }
    CopiasNoBarramento copias(conexao_, nome_, proc_);
    const auto dono = copias.dono();
    if (!dono) {
        // An owner the bus would not describe (or one already gone) is not known to be Nembra.
        if (!copias.donoAtual().isEmpty()) {
            erro = nome_.toStdString() + " is owned by " + copias.donoAtual().toStdString() + ", which is not Nembra";
        }
        return {};
    }
    // A process that has ended counts as no owner: `erro` stays empty, so pedir goes on to start a
    // copy.
    if (dono->encerrado()) return {};
    // Belonging to a bundle is not enough: its identifier must also equal the name asked for.
    if (!dono->pacote() || dono->identificador() != nome_.toStdString()) {
        erro = nome_.toStdString() + " is owned by process " + std::to_string(dono->processo()) +
               ", which is not Nembra";
        return {};
    }
    return copias.donoAtual();
}

// Runs a local event loop until the name appears or the time is up. Both end the loop the same
// way, so the answer comes from asking the bus once more.
bool ClienteDeControleDBus::esperarONome(int limiteMs) {
    QDBusServiceWatcher vigia(nome_, conexao_, QDBusServiceWatcher::WatchForRegistration);
    QEventLoop laco;
    QObject::connect(&vigia, &QDBusServiceWatcher::serviceRegistered, &laco, &QEventLoop::quit);
    // The loop is the timer's context object, so an early return destroys it and cancels the
    // timer.
    QTimer::singleShot(limiteMs, &laco, &QEventLoop::quit);
    // It may have come before the watch began.
    if (rodando()) return true;
    laco.exec();
    return rodando();
}

QString ClienteDeControleDBus::iniciar(std::string& erro) {
    auto inicio = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                 QStringLiteral("org.freedesktop.DBus"), QStringLiteral("StartServiceByName"));
    // The flags argument is an unsigned 32-bit integer on the bus; a plain 0 would go out as a
    // signed one and not fit the method's signature.
    inicio << nome_ << 0u;
    const QDBusMessage resposta = conexao_.call(inicio, QDBus::Block, limiteDoInicioMs);
    if (resposta.type() == QDBusMessage::ErrorMessage) {
        // Only a missing activation file, with an executable at hand, leads to a direct start.
        // After any other failure, such as an activation that timed out, a second attempt could
        // race with the first.
        if (resposta.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") || executavel_.empty()) {
            erro = resposta.errorMessage().toStdString();
            return {};
        }
        // No activation file: start the bundle ourselves, detached, as a desktop would.
        if (auto falha = iniciarDesligado(executavel_)) {
            erro = *falha;
            return {};
        }
        if (!esperarONome(limiteDoInicioMs)) {
            erro = executavel_.string() + " did not come up on the session bus";
            return {};
        }
    }
    // A successful start does not prove who holds the name now, so the owner gets the full check
    // here too.
    QString unico = copiaDoNembra(erro);
    if (unico.isEmpty() && erro.empty()) erro = nome_.toStdString() + " went away as soon as it started";
    return unico;
}

std::optional<FalhaDoPedido> ClienteDeControleDBus::pedir(const QString& metodo, const QVariantList& argumentos) {
    std::string erro;
    QString unico = copiaDoNembra(erro);
    // Starts a copy only if the name is free. When another program owns it, `erro` is set and the
    // request fails without starting anything.
    if (unico.isEmpty() && erro.empty()) unico = iniciar(erro);
    if (unico.isEmpty()) return FalhaDoPedido{false, erro};
    auto chamada = QDBusMessage::createMethodCall(unico, caminho_, interfaceDoControle, metodo);
    chamada.setArguments(argumentos);
    // The request is meant for the copy just checked; if that one has quit, the call fails instead
    // of bringing up another.
    chamada.setAutoStartService(false);
    const QDBusMessage resposta = conexao_.call(chamada, QDBus::Block, limiteDoInicioMs);
    if (resposta.type() == QDBusMessage::ErrorMessage) {
        // The error's name separates a refused lock from other failures; the first field carries
        // that to the caller.
        return FalhaDoPedido{resposta.errorName() == QLatin1String(erroDaTravaRecusada),
                             resposta.errorMessage().toStdString()};
    }
    return std::nullopt;
}

std::optional<FalhaDoPedido> ClienteDeControleDBus::ligar(long long segundos) {
    return pedir(QStringLiteral("Ligar"), {QVariant::fromValue(static_cast<qlonglong>(segundos))});
}
std::optional<FalhaDoPedido> ClienteDeControleDBus::desligar() { return pedir(QStringLiteral("Desligar"), {}); }
std::optional<FalhaDoPedido> ClienteDeControleDBus::alternar() { return pedir(QStringLiteral("Alternar"), {}); }

std::optional<FalhaDoPedido> ClienteDeControleDBus::ligarAte(long long fimEmMs) {
    return pedir(QStringLiteral("LigarAte"), {QVariant::fromValue(static_cast<qlonglong>(fimEmMs))});
}
std::optional<FalhaDoPedido> ClienteDeControleDBus::ligarAteAHora(int hora, int minuto) {
    // Both numbers travel as 32-bit integers, unlike the 64-bit ones of ligar and ligarAte; QtDBus
    // picks the exported method by argument types, so the widths matter.
    return pedir(QStringLiteral("LigarAteAHora"), {hora, minuto});
}
std::optional<FalhaDoPedido> ClienteDeControleDBus::segurar(const std::string& nome, const std::string& modo) {
    return pedir(QStringLiteral("Segurar"), {QString::fromStdString(nome), QString::fromStdString(modo)});
}
void ClienteDeControleDBus::soltar() {
    // Only the copy that holds for us can let go: a copy started now holds nothing of ours.
    std::string erro;
    const QString unico = copiaDoNembra(erro);
    if (unico.isEmpty()) return;
    auto chamada = QDBusMessage::createMethodCall(unico, caminho_, interfaceDoControle, QStringLiteral("Soltar"));
    chamada.setAutoStartService(false);
    // The reply is waited for but not examined, as this method has no way to report a failure.
    conexao_.call(chamada, QDBus::Block, limiteDoInicioMs);
}

std::optional<SituacaoDeControle> ClienteDeControleDBus::situacaoDe(const QString& unico, std::string& erro) {
    auto chamada = QDBusMessage::createMethodCall(unico, caminho_, propriedades, QStringLiteral("GetAll"));
    chamada << interfaceDoControle;
    chamada.setAutoStartService(false);
    const QDBusMessage resposta = conexao_.call(chamada, QDBus::Block, 10000);
    if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().isEmpty()) {
        erro = resposta.errorMessage().toStdString();
        return std::nullopt;
    }
    SituacaoDeControle s;
    // Keys missing from the reply leave the defaults of a new SituacaoDeControle.
    aplicar(s, qdbus_cast<QVariantMap>(resposta.arguments().front()));
    return s;
}

std::optional<SituacaoDeControle> ClienteDeControleDBus::situacao(std::string& erro) {
    const QString unico = copiaDoNembra(erro);
    if (unico.isEmpty()) {
        // An empty `erro` here means there was no copy; the caller gets a text for that case too.
        if (erro.empty()) erro = "not running";
        return std::nullopt;
    }
    return situacaoDe(unico, erro);
}

void ClienteDeControleDBus::seguir(const std::function<void(const SituacaoDeControle&)>& aoMudar,
                                   const std::function<void()>& aoParar, std::string& erro) {
    QEventLoop laco;
    // Any change of the name's owner ends what is being followed, or the wait for a copy. Watched
    // before the first look, so no change falls between them.
    bool mudou = false;
    QDBusServiceWatcher vigia(nome_, conexao_, QDBusServiceWatcher::WatchForOwnerChange);
    QObject::connect(&vigia, &QDBusServiceWatcher::serviceOwnerChanged, &laco, [&] {
        mudou = true;
        laco.quit();
    });
    // The bus itself going away leaves no signal: look now and then.
    QTimer bus;
    // Quitting the inner loop is enough: the outer condition then finds the connection closed and
    // ends.
    QObject::connect(&bus, &QTimer::timeout, &laco, [&] {
        if (!conexao_.isConnected()) laco.quit();
    });
    bus.start(1000);

    // Each turn deals with one owner of the name, or with its absence, and lasts until the owner
    // changes.
    while (conexao_.isConnected()) {
        // Cleared before the owner is looked up, so a change noticed during this turn skips the
        // wait below and starts another turn.
        mudou = false;
        std::string naoENembra;
        const QString unico = copiaDoNembra(naoENembra);
        std::optional<SituacaoDeControle> primeira;
        SituacaoDeControle atual;
        // Declared after `atual`, which its callback refers to, so it is destroyed first.
        Ouvinte ouvinte;
        ouvinte.aoMudar = [&](const QVariantMap& valores) {
            aplicar(atual, valores);
            aoMudar(atual);
        };
        // Signals of this copy only (its unique name), listened to before the first reading so
        // that no change falls between them.
        const bool ouvindo =
            !unico.isEmpty() && conexao_.connect(unico, caminho_, propriedades, QStringLiteral("PropertiesChanged"),
                                                 &ouvinte, SLOT(mudou(QString, QVariantMap, QStringList)));
        if (ouvindo) {
            std::string semLeitura;
            primeira = situacaoDe(unico, semLeitura);
        }
        if (primeira) {
            // Changes queued during the blocking GetAll are delivered once the loop runs, on top
            // of this reading. They carry values, not differences, so repeating one already
            // included alters nothing.
            atual = *primeira;
            aoMudar(atual);
        } else {
            // Also reached when the owner is not Nembra or could not be read, and possibly several
            // times in a row, once for each such turn.
            aoParar();
        }
        if (!mudou && conexao_.isConnected()) laco.exec();
        if (ouvindo) {
            // Takes the same arguments as the connect above, or the subscription to the old copy
            // would not be found and removed.
            conexao_.disconnect(unico, caminho_, propriedades, QStringLiteral("PropertiesChanged"), &ouvinte,
                                SLOT(mudou(QString, QVariantMap, QStringList)));
        }
    }
    erro = "the session bus went away";
}

}  // namespace plataforma

#include "cliente_de_controle_dbus.moc"
