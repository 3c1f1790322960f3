// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/copias_no_barramento.hpp"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEventLoop>
#include <QTimer>
#include <csignal>
#include <string_view>
#include <system_error>

#include "plataforma/linux/pacote/pacote_no_disco.hpp"
#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"

namespace plataforma {

namespace {

namespace fs = std::filesystem;

// Finds out which process owns the application's name on the session bus and lets another copy ask
// it to reopen, quit or be killed. pedirNome tries to take the name; when someone else has it,
// dono wraps that owner's connection, pid and pidfd in a DonoNoBarramento. Requests to the owner
// return without waiting, and their outcome is read later through reabertura, encerrado and
// soltou. The signal mudou, sent on a change of owner or an answer to the activation, makes
// esperar test its condition again. donoAtual_ is shared between them and is updated both by the
// bus signal and by direct queries.
const QString servicoDoBarramento = QStringLiteral("org.freedesktop.DBus");

class DonoNoBarramento : public DonoDoNome {
public:
    // Takes over the pidfd, which the destructor closes; -1 means there is none. `copias` is kept
    // by reference and must outlive this object.
    DonoNoBarramento(CopiasNoBarramento& copias, QString unico, std::int32_t pid, int pidfd)
        : copias_(copias), unico_(std::move(unico)), pid_(pid), pidfd_(pidfd) {}
    ~DonoNoBarramento() override {
        // Deleting the watcher also drops its connection, so the lambda that captured `this`
        // cannot run after the object is gone.
        delete vigia_;
        if (pidfd_ >= 0) ::close(pidfd_);
    }
    DonoNoBarramento(const DonoNoBarramento&) = delete;
    DonoNoBarramento& operator=(const DonoNoBarramento&) = delete;

    // What its executable is, read once through the pinned process.
    void examinar(const fs::path& proc) {
        std::error_code erro;
        const fs::path exe = fs::read_symlink(proc / std::to_string(pid_) / "exe", erro);
        // An unreadable link leaves pacote_ and identificador_ empty, which callers see as "not
        // known".
        if (erro) return;
        std::string caminho = exe.native();
        // Linux appends this to the link once the executable's file has been removed, as an update
        // does. "/opt/x/bin/y (deleted)" becomes "/opt/x/bin/y" with substituido_ set, so the
        // package is looked up at the path where its replacement would be.
        constexpr std::string_view apagado = " (deleted)";
        if (caminho.ends_with(apagado)) {
            caminho.resize(caminho.size() - apagado.size());
            substituido_ = true;
        }
        pacote_ = PacoteNoDisco::doExecutavel(caminho);
        if (pacote_) identificador_ = PacoteNoDisco::lerIdentificador(*pacote_);
    }

    std::int32_t processo() const override { return pid_; }
    std::optional<fs::path> pacote() const override { return pacote_; }
    std::optional<std::string> identificador() const override { return identificador_; }
    bool substituido() const override { return substituido_; }
    // A pidfd turns readable once its process has ended; one that could not be opened names none.
    bool encerrado() const override {
        // For this user's process a missing pidfd is read as already ended. Another user's was
        // never opened, so it is reported as still running.
        if (pidfd_ < 0) return !outroUsuario_;
        pollfd p{pidfd_, POLLIN, 0};
        // The zero timeout makes this a look at the present state, not a wait.
        return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
    }
    void deOutroUsuario() { outroUsuario_ = true; }

    void pedirReabertura() override {
        // The owner is asked once: vigia_ stays set after the answer, so further calls do nothing.
        if (vigia_) return;
        auto chamada = QDBusMessage::createMethodCall(unico_, AplicativoFreedesktop::caminhoDoObjeto(copias_.nome()),
                                                      QStringLiteral("org.freedesktop.Application"),
                                                      QStringLiteral("Activate"));
        // The launcher's activation token is meant for the window that opens, which is the
        // running copy's.
        QVariantMap dados;
        for (const auto& [variavel, chave] : {std::pair{"XDG_ACTIVATION_TOKEN", "activation-token"},
                                              std::pair{"DESKTOP_STARTUP_ID", "desktop-startup-id"}}) {
            const QByteArray valor = qgetenv(variavel);
            if (!valor.isEmpty()) dados.insert(QString::fromLatin1(chave), QString::fromLatin1(valor));
        }
        chamada << dados;
        // The bus's own deadline lies beyond the wait's, so a late answer is "none yet", not an error.
        vigia_ = new QDBusPendingCallWatcher(copias_.conexao().asyncCall(chamada, 60000));
        QObject::connect(vigia_, &QDBusPendingCallWatcher::finished, &copias_, [this](QDBusPendingCallWatcher* v) {
            const QDBusMessage resposta = v->reply();
            // An error such as an unknown method counts as a refusal, while NoReply leaves
            // reabertura_ at semResposta.
            if (resposta.type() == QDBusMessage::ReplyMessage) {
                reabertura_ = Reabertura::atendida;
            } else if (resposta.errorName() != QStringLiteral("org.freedesktop.DBus.Error.NoReply")) {
                reabertura_ = Reabertura::recusada;
            }
            emit copias_.mudou();
        });
    }
    Reabertura reabertura() const override { return reabertura_; }

    bool terminar() override { return sinal(SIGTERM); }
    bool forcarTermino() override { return sinal(SIGKILL); }
    // Compared by unique name, so it is true both when nobody owns the name and when a different
    // copy has taken it.
    bool soltou() const override { return copias_.donoAtual() != unico_; }

private:
    bool sinal(int s) {
        // Sent through the pidfd and not the pid, so it cannot reach a stranger that was given the
        // same number. Without a pidfd nothing is sent and the result is false.
        return pidfd_ >= 0 && ::syscall(SYS_pidfd_send_signal, pidfd_, s, nullptr, 0) == 0;
    }

    CopiasNoBarramento& copias_;
    QString unico_;
    std::int32_t pid_;
    int pidfd_;
    std::optional<fs::path> pacote_;
    std::optional<std::string> identificador_;
    bool substituido_ = false;
    bool outroUsuario_ = false;
    QDBusPendingCallWatcher* vigia_ = nullptr;
    Reabertura reabertura_ = Reabertura::semResposta;
};

}  // namespace

CopiasNoBarramento::CopiasNoBarramento(QDBusConnection conexao, QString nome, fs::path proc)
    : conexao_(std::move(conexao)), nome_(std::move(nome)), proc_(std::move(proc)) {
    // Without a bus the object still works: pedirNome says semBarramento and dono returns null.
    if (!conexao_.isConnected()) return;
    // Watched before anything is asked, so no change of owner goes unseen.
    conexao_.connect(servicoDoBarramento, QStringLiteral("/org/freedesktop/DBus"), servicoDoBarramento,
                     QStringLiteral("NameOwnerChanged"), {nome_}, QString(), this,
                     SLOT(donoMudou(QString, QString, QString)));
}

CopiasNoBarramento::~CopiasNoBarramento() {
    if (conexao_.isConnected()) {
        // The arguments must be the same as in the constructor's connect, or the subscription is
        // not found and removed.
        conexao_.disconnect(servicoDoBarramento, QStringLiteral("/org/freedesktop/DBus"), servicoDoBarramento,
                            QStringLiteral("NameOwnerChanged"), {nome_}, QString(), this,
                            SLOT(donoMudou(QString, QString, QString)));
    }
}

void CopiasNoBarramento::donoMudou(const QString& nome, const QString& antigo, const QString& novo) {
    (void)antigo;
    if (nome != nome_) return;
    // `novo` is empty when the name was given up. It is stored before the signal, because a
    // condition tested on mudou may call soltou, which reads it.
    donoAtual_ = novo;
    emit mudou();
}

CopiasDaSessao::Pedido CopiasNoBarramento::pedirNome() {
    if (!conexao_.isConnected()) return Pedido::semBarramento;
    // No queueing, so the bus answers now and does not hand us the name later by surprise; no
    // replacement, so a later copy cannot take it from us.
    const auto resposta = conexao_.interface()->registerService(nome_, QDBusConnectionInterface::DontQueueService,
                                                                QDBusConnectionInterface::DontAllowReplacement);
    if (!resposta.isValid()) return Pedido::semBarramento;
    if (resposta.value() == QDBusConnectionInterface::ServiceRegistered) {
        // Set here so that donoAtual is right at once, without waiting for the bus signal to be
        // delivered.
        donoAtual_ = conexao_.baseService();
        return Pedido::nosso;
    }
    return Pedido::deOutro;
}

// Null covers several cases: no bus, no owner, a failed query, or an owner that changed while it
// was being examined.
std::unique_ptr<DonoDoNome> CopiasNoBarramento::dono() {
    if (!conexao_.isConnected()) return nullptr;
    QDBusConnectionInterface* bus = conexao_.interface();
    const auto unico = bus->serviceOwner(nome_);
    if (!unico.isValid() || unico.value().isEmpty()) {
        donoAtual_.clear();
        return nullptr;
    }
    donoAtual_ = unico.value();
    const auto pid = bus->servicePid(unico.value());
    const auto uid = bus->serviceUid(unico.value());
    if (!pid.isValid() || !uid.isValid() || pid.value() == 0) return nullptr;
    // Another user's process is nothing we may signal or read.
    const bool nosso = uid.value() == static_cast<uint>(::getuid());
    const int pidfd = nosso ? static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid.value()), 0)) : -1;
    // Asked again once the process is pinned: while the connection still owns the name, the pid
    // the bus gave is that connection's process, not one that took over a recycled pid.
    const auto ainda = bus->serviceOwner(nome_);
    if (!ainda.isValid() || ainda.value() != unico.value()) {
        // No DonoNoBarramento has taken the descriptor yet, so it has to be closed here.
        if (pidfd >= 0) ::close(pidfd);
        donoAtual_ = ainda.isValid() ? ainda.value() : QString();
        return nullptr;
    }
    auto d = std::make_unique<DonoNoBarramento>(*this, unico.value(), static_cast<std::int32_t>(pid.value()), pidfd);
    if (!nosso) d->deOutroUsuario();
    // Without a pidfd the pid may already belong to another process, so its executable is not
    // read.
    if (pidfd >= 0) d->examinar(proc_);
    return d;
}

void CopiasNoBarramento::interromper() {
    // The flag is never cleared, so a later esperar returns false before testing anything. The
    // loop is only there to stop while a wait is running.
    interrompido_ = true;
    if (laco_) laco_->quit();
}

// Returns false only when interrupted. True comes back both when the condition holds and when the
// time runs out, so the caller has to look at its condition again.
bool CopiasNoBarramento::esperar(const std::function<bool()>& pronto, double segundos) {
    if (interrompido_) return false;
    if (pronto()) return true;
    QEventLoop laco;
    QTimer prazo;
    prazo.setSingleShot(true);
    prazo.setTimerType(Qt::PreciseTimer);
    QObject::connect(&prazo, &QTimer::timeout, &laco, &QEventLoop::quit);
    // The loop is the context object, so this connection ends with it and the lambda's references
    // to locals are not used after the return.
    QObject::connect(this, &CopiasNoBarramento::mudou, &laco, [&] {
        if (pronto()) laco.quit();
    });
    // The timer counts milliseconds: 2.5 seconds become 2500.
    prazo.start(static_cast<int>(segundos * 1000));
    laco_ = &laco;
    laco.exec();
    // Cleared before the local loop is destroyed, so interromper cannot reach a dead one.
    laco_ = nullptr;
    return !interrompido_;
}

}  // namespace plataforma
