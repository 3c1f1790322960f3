// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"

#include "plataforma/linux/sessao/chamada_do_usuario.hpp"
#include "plataforma/linux/sessao/nomes_do_controle.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace plataforma {

namespace {

// How long after a start by the bus the launcher's own call is still expected.
constexpr qint64 esperaDaLancadoraMs = 15000;

// An activation token is an opaque printable string; nothing else goes into our environment.
bool tokenValido(const QString& token) {
    if (token.isEmpty() || token.size() > 512) return false;
    for (QChar c : token) {
        // Keeps 0x21 to 0x7e, so `toLatin1` in `reabrir` loses nothing.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f) return false;
    }
    return true;
}

}  // namespace

AplicativoFreedesktop::AplicativoFreedesktop(QDBusConnection conexao, const QString& nome,
                                             bool iniciadoPeloBarramento, QObject* pai)
    : QObject(pai),
      conexao_(std::move(conexao)),
      nome_(nome),
      caminho_(caminhoDoObjeto(nome)),
      esperandoALancadora_(iniciadoPeloBarramento) {
    // Started before the early return, so `reabrir` has a valid clock even without a connection.
    desdeOInicio_.start();
    if (!conexao_.isConnected()) return;
    // The application's other interfaces are adaptors of this object, at the same path.
    exportado_ =
        conexao_.registerObject(caminho_, this, QDBusConnection::ExportAllSlots | QDBusConnection::ExportAdaptors);
}

AplicativoFreedesktop::~AplicativoFreedesktop() {
    if (exportado_) conexao_.unregisterObject(caminho_);
}

void AplicativoFreedesktop::aoReabrir(std::function<void()> aoReabrir) {
    aoReabrir_ = std::move(aoReabrir);
    // However many reopenings came early, the handler runs once for them. The flag is cleared
    // before the call, so setting a handler from inside it does not run it again.
    if (pendente_ && aoReabrir_) {
        pendente_ = false;
        aoReabrir_();
    }
}

QString AplicativoFreedesktop::caminhoDoObjeto(const QString& nome) {
    return QString::fromStdString(NomesDoControle::caminhoDoObjeto(nome.toStdString()));
}

bool AplicativoFreedesktop::consumirInicioPeloBarramento() {
    // Must be read before the variables are removed; a second call therefore returns false.
    const bool iniciado = qgetenv("DBUS_STARTER_BUS_TYPE") == "session";
    qunsetenv("DBUS_STARTER_BUS_TYPE");
    qunsetenv("DBUS_STARTER_ADDRESS");
    return iniciado;
}

bool AplicativoFreedesktop::chamadaDoUsuario() {
    // A direct C++ call counts as the user's. The test comes first because `connection()` and
    // `message()` are meaningful only while a D-Bus call is being handled.
    return !calledFromDBus() || plataforma::chamadaDoUsuario(connection(), message());
}

void AplicativoFreedesktop::reabrir(const QVariantMap& dados) {
    if (esperandoALancadora_) {
        // The first call ends the wait whenever it comes, but is swallowed only within the limit:
        // at 3000 ms it is the launch, at 20000 ms a reopening.
        esperandoALancadora_ = false;
        if (desdeOInicio_.elapsed() < esperaDaLancadoraMs) return;
    }
    // Lets the window shown next take the focus the launcher asked for (Wayland's
    // xdg-activation reads it from here).
    const QString token = dados.value(QStringLiteral("activation-token")).toString();
    // Set before the handler runs, because the window it shows is what needs the token. An invalid
    // token leaves the environment untouched.
    if (tokenValido(token)) qputenv("XDG_ACTIVATION_TOKEN", token.toLatin1());
    if (aoReabrir_) {
        aoReabrir_();
    } else {
        pendente_ = true;
    }
}

void AplicativoFreedesktop::Activate(const QVariantMap& platform_data) {
    if (chamadaDoUsuario()) reabrir(platform_data);
}

void AplicativoFreedesktop::Open(const QStringList& uris, const QVariantMap& platform_data) {
    (void)uris;
    if (chamadaDoUsuario()) reabrir(platform_data);
}

void AplicativoFreedesktop::ActivateAction(const QString& action_name, const QVariantList& parameter,
                                           const QVariantMap& platform_data) {
    (void)platform_data;
    if (!chamadaDoUsuario()) return;
    // An action can be what the bus started the process for, so the next Activate is no longer
    // taken for the launch. A refused caller returns above and leaves the wait as it was.
    esperandoALancadora_ = false;
    const auto recusa = aoAcionar_ ? aoAcionar_(action_name, parameter)
                                   : std::optional<QString>(QStringLiteral("no action named \"%1\"").arg(action_name));
    // Without a refusal nothing is sent here, and Qt answers the call with its normal empty reply.
    if (recusa) sendErrorReply(QDBusError::InvalidArgs, *recusa);
}

}  // namespace plataforma
