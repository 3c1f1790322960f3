// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/plataforma/pares_de_energia.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

// Implements D-Bus peers for tests: the portal, ScreenSaver, PowerDevil, gnome-session and logind,
// answering inhibition calls in the way the test has selected. The peers live on the worker thread
// of Pares, while the test thread flips atomic switches and reads copies of lists guarded by a
// mutex. Requests for a hold leave a line in Registro, where a test can wait for them. PowerDevil
// and gnome-session keep their holds in Inibicoes, which reports changes through aoMudar so that a
// signal goes out; a logind lock is a pipe, released by closing its descriptor.
void Registro::anotar(std::string linha) {
    {
        std::lock_guard<std::mutex> g(tranca_);
        linhas_.push_back(std::move(linha));
    }
    // Notified after the lock is released, so a woken waiter does not run straight into a held
    // mutex.
    mudou_.notify_all();
}

std::vector<std::string> Registro::linhas() const {
    std::lock_guard<std::mutex> g(tranca_);
    return linhas_;
}

bool Registro::esperar(const std::function<bool(const std::vector<std::string>&)>& condicao,
                       std::chrono::milliseconds limite) const {
    std::unique_lock<std::mutex> g(tranca_);
    // The condition is checked before waiting, so a line already written counts. It runs with the
    // mutex held and must not call back into this Registro, which would deadlock. The result is
    // false if it still does not hold at the limit.
    return mudou_.wait_for(g, limite, [&] { return condicao(linhas_); });
}

// --- portal

std::vector<PortalDeTeste::Pedido> PortalDeTeste::pedidos() const {
    // Past requests stay in this list, refused and closed ones included; abertos holds only those
    // still open.
    std::lock_guard<std::mutex> g(tranca_);
    return pedidos_;
}

std::vector<QString> PortalDeTeste::abertos() const {
    std::lock_guard<std::mutex> g(tranca_);
    return abertos_;
}

QDBusObjectPath PortalDeTeste::Inhibit(const QString& window, uint flags, const QVariantMap& options) {
    // A missing option reads as an empty text, which the pattern below rejects.
    const QString ficha = options.value("handle_token").toString();
    const std::string linha = "portal.Inhibit " + std::to_string(flags) + " reason=" +
                              options.value("reason").toString().toStdString() + " window='" + window.toStdString() + "'";
    // The real portal would make up a token; here a missing or unusable one is the caller's fault.
    static const QRegularExpression elemento("^[A-Za-z0-9_]+$");
    if (!elemento.match(ficha).hasMatch()) {
        registro_.anotar(linha);
        sendErrorReply(QDBusError::InvalidArgs, "handle_token missing or not an object path element");
        return {};
    }
    // The path follows from the sender and the token, so a caller can work it out before the
    // reply: ":1.42" with token "abc" ends in request/1_42/abc.
    QString remetente = message().service();
    remetente.remove(0, 1).replace('.', '_');
    const QString caminho = "/org/freedesktop/portal/desktop/request/" + remetente + "/" + ficha;
    {
        std::lock_guard<std::mutex> g(tranca_);
        pedidos_.push_back({caminho, ficha, message().service(), flags, options});
    }

    switch (resposta.load()) {
        case Resposta::erro:
            registro_.anotar(linha);
            sendErrorReply("org.freedesktop.portal.Error.NotAllowed", "not now");
            return {};
        case Resposta::calar:
            // Stops Qt from replying with the return value, so the caller is left waiting. The
            // request is still created below.
            setDelayedReply(true);
            semResposta_.push_back(message());
            break;
        case Resposta::aceitar:
            break;
    }
    // Like the real portal, the request exists once the call is in, answered or not.
    auto* pedido = new PedidoDeTeste(*this, caminho, message().service());
    // From here on the caller can call Close on the path; fechou takes the object off the bus
    // again.
    barramento_.registerObject(caminho, pedido, QDBusConnection::ExportAllSlots);
    {
        std::lock_guard<std::mutex> g(tranca_);
        abertos_.push_back(caminho);
    }
    // Told only now: Qt looks up the object of an incoming call on its own thread, so a Close
    // the caller sends the moment a test sees this line must find the request already there,
    // as it would at the real portal, which handles one message after the other.
    registro_.anotar(linha);
    if (resposta.load() == Resposta::aceitar && atrasoDoPedido.load() > 0) {
        // With the reply delayed, the path returned at the end is ignored and the timer sends it
        // instead. The request is already registered, so it can be closed before its reply
        // arrives.
        setDelayedReply(true);
        // message() is only valid during the call, so the lambda keeps a copy of it.
        QTimer::singleShot(atrasoDoPedido.load(), this, [this, chamada = message(), caminho] {
            barramento_.send(chamada.createReply(QVariant::fromValue(QDBusObjectPath(caminho))));
        });
    }
    // Also reached when the reply is withheld, so a verdict can arrive for a call that was never
    // answered.
    if (daVeredito.load())
        QTimer::singleShot(atrasoDoVeredito.load(), this, [this, caminho, flags] { darVeredito(caminho, flags); });
    return QDBusObjectPath(caminho);
}

void PortalDeTeste::darVeredito(const QString& caminho, uint flags) {
    {
        std::lock_guard<std::mutex> g(tranca_);
        // The verdict comes from a timer, and a request that was closed in the meantime must get
        // none.
        if (std::find(abertos_.begin(), abertos_.end(), caminho) == abertos_.end()) return;  // closed meanwhile
    }
    QDBusMessage sinal = QDBusMessage::createSignal(caminho, "org.freedesktop.portal.Request", "Response");
    // 0 if every requested flag is in aceitas, 2 otherwise: flags 12 with aceitas 8 leaves 12 & ~8
    // = 4 and gives 2. The type is spelled out because the signal has to carry an unsigned number.
    sinal << uint{(flags & ~aceitas.load()) == 0 ? 0u : 2u} << QVariantMap{};
    barramento_.send(sinal);
}

void PortalDeTeste::fechou(const QString& caminho) {
    barramento_.unregisterObject(caminho);
    {
        std::lock_guard<std::mutex> g(tranca_);
        std::erase(abertos_, caminho);
    }
    registro_.anotar("portal.Close " + caminho.toStdString());  // last: tests wait for this line
}

void PedidoDeTeste::Close() {
    // The sender is compared by its name on the bus, so only the connection that made the request
    // can close it.
    if (message().service() != dono_) {
        sendErrorReply(QDBusError::AccessDenied, "not your request");
        return;
    }
    portal_.fechou(caminho_);
    // The object is still running its own slot, so it may only be deleted once control is back in
    // the event loop.
    deleteLater();
}

// --- ScreenSaver

uint ProtetorDeTelaDeTeste::Inhibit(const QString& application_name, const QString& reason_for_inhibit) {
    // Noted before the checks, so refused calls appear as well.
    registro_.anotar("screensaver.Inhibit " + application_name.toStdString() + " " +
                     reason_for_inhibit.toStdString());
    if (application_name.isEmpty()) {
        sendErrorReply(QDBusError::InvalidArgs, "no app name in method call");
        return 0;
    }
    if (resposta.load() == Resposta::erro) {
        sendErrorReply(QDBusError::AccessDenied, "not now");
        return 0;
    }
    return proximo_++;
}

void ProtetorDeTelaDeTeste::UnInhibit(uint cookie) {
    // Nothing is held by this peer: whatever the cookie, the release is only noted.
    registro_.anotar("screensaver.UnInhibit " + std::to_string(cookie));
}

// --- what a desktop service holds

Inibicoes::Inibicoes(QDBusConnection barramento, QObject* pai)
    : QObject(pai),
      barramento_(barramento),
      vigia_(new QDBusServiceWatcher(this)) {
    vigia_->setConnection(barramento_);
    // Holds are filed under the caller's bus name, which vanishes when its connection ends. A
    // client that exits without releasing therefore loses them here.
    vigia_->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(vigia_, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& dono) {
        {
            std::lock_guard<std::mutex> g(tranca_);
            std::erase_if(lista_, [&](const Uma& u) { return u.dono == dono; });
        }
        vigia_->removeWatchedService(dono);
        // Called without the mutex, since a callback that reads todas() would otherwise deadlock.
        // Here it runs even if the caller had no holds left.
        if (aoMudar) aoMudar();
    });
}

// Files a hold and returns its cookie. With valendo false the hold is only pending, and no change
// is reported until valer puts it in force.
uint Inibicoes::juntar(const QString& dono, uint tipos, const QString& app, const QString& motivo, bool valendo) {
    uint biscoito;
    {
        std::lock_guard<std::mutex> g(tranca_);
        biscoito = proximo_++;
        lista_.push_back({biscoito, dono, tipos, app, motivo, valendo});
    }
    vigia_->addWatchedService(dono);
    if (valendo && aoMudar) aoMudar();
    return biscoito;
}

// False for a cookie that is unknown or already released, and then no change is reported.
bool Inibicoes::tirar(uint biscoito) {
    bool tinha;
    {
        std::lock_guard<std::mutex> g(tranca_);
        tinha = std::erase_if(lista_, [&](const Uma& u) { return u.biscoito == biscoito; }) > 0;
    }
    if (tinha && aoMudar) aoMudar();
    return tinha;
}

// Reports only the step from pending to in force. A hold released in the meantime is not found, so
// a late call does nothing.
void Inibicoes::valer(uint biscoito) {
    bool mudou = false;
    {
        std::lock_guard<std::mutex> g(tranca_);
        for (Uma& u : lista_)
            if (u.biscoito == biscoito && !u.valendo) mudou = u.valendo = true;
    }
    if (mudou && aoMudar) aoMudar();
}

// A copy, so a caller can go through it while removing holds, as soltarTudo does.
std::vector<Inibicoes::Uma> Inibicoes::todas() const {
    std::lock_guard<std::mutex> g(tranca_);
    return lista_;
}

// The order of the fields is the order on the wire, and the reading operator below must match it.
QDBusArgument& operator<<(QDBusArgument& arg, const ParDeTextos& par) {
    arg.beginStructure();
    arg << par.a << par.b;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, ParDeTextos& par) {
    arg.beginStructure();
    arg >> par.a >> par.b;
    arg.endStructure();
    return arg;
}

// --- PowerDevil

PowerDevilDeTeste::PowerDevilDeTeste(QDBusConnection barramento, Registro& registro)
    : barramento_(barramento), registro_(registro), inibicoes_(new Inibicoes(barramento, this)) {
    // Qt cannot put these types in a message before they are registered, and the list needs its
    // own registration besides the pair.
    qDBusRegisterMetaType<ParDeTextos>();
    qDBusRegisterMetaType<QList<ParDeTextos>>();
    inibicoes_->aoMudar = [this] { mudou(); };
}

uint PowerDevilDeTeste::AddInhibition(uint types, const QString& appName, const QString& reason) {
    registro_.anotar("powerdevil.AddInhibition " + std::to_string(types) + " " + appName.toStdString() + " " +
                     reason.toStdString());
    if (resposta.load() == Resposta::erro) {
        sendErrorReply(QDBusError::Failed, "not now");
        return 0;
    }
    // Unlike at the portal, a call left unanswered leaves no hold behind.
    if (resposta.load() == Resposta::calar) {
        setDelayedReply(true);
        return 0;
    }
    // The caller gets its cookie at once, but the hold starts out pending and comes into force
    // after atraso milliseconds.
    const uint biscoito = inibicoes_->juntar(message().service(), types, appName, reason, false);
    QTimer::singleShot(atraso.load(), this, [this, biscoito] { inibicoes_->valer(biscoito); });
    return biscoito;
}

// Noted before the removal, so seeing the line does not yet mean that the hold is gone. An unknown
// cookie brings no error.
void PowerDevilDeTeste::ReleaseInhibition(uint cookie) {
    registro_.anotar("powerdevil.ReleaseInhibition " + std::to_string(cookie));
    inibicoes_->tirar(cookie);
}

// Joins the types of the holds in force, limited to aplicadas, and requires all requested bits.
// Holds of 1 and 4 together satisfy 5; if aplicadas lacks 4, only 1 remains and the answer is
// false.
bool PowerDevilDeTeste::HasInhibition(uint types) {
    uint valendo = 0;
    for (const auto& u : inibicoes_->todas())
        if (u.valendo) valendo |= u.tipos & aplicadas.load();
    return (valendo & types) == types;
}

// Not limited by aplicadas, so a hold can be listed here while HasInhibition denies its type.
QList<ParDeTextos> PowerDevilDeTeste::ListInhibitions() {
    QList<ParDeTextos> lista;
    for (const auto& u : inibicoes_->todas())
        if (u.valendo) lista.push_back({u.app, u.motivo});
    return lista;
}

// For the test thread: the work runs on the peer's thread and this call waits for it, so calling
// it from that thread would deadlock. One signal goes out per hold.
void PowerDevilDeTeste::soltarTudo() {
    QMetaObject::invokeMethod(this, [this] {
        for (const auto& u : inibicoes_->todas()) inibicoes_->tirar(u.biscoito);
    }, Qt::BlockingQueuedConnection);
}

void PowerDevilDeTeste::mudou() {
    QDBusMessage sinal = QDBusMessage::createSignal("/org/kde/Solid/PowerManagement/PolicyAgent",
                                                    "org.kde.Solid.PowerManagement.PolicyAgent", "InhibitionsChanged");
    // Both lists are empty: the signal only says that something changed, and a listener has to ask
    // for the present state.
    sinal << QVariant::fromValue(QList<ParDeTextos>{}) << QStringList{};
    barramento_.send(sinal);
}

// --- gnome-session

SessaoGnomeDeTeste::SessaoGnomeDeTeste(QDBusConnection barramento, Registro& registro)
    : barramento_(barramento), registro_(registro), inibicoes_(new Inibicoes(barramento, this)) {
    inibicoes_->aoMudar = [this] {
        // Which inhibitor went is not tracked here: any change is told as a removal, the
        // signal that makes a holder look again.
        QDBusMessage sinal =
            QDBusMessage::createSignal("/org/gnome/SessionManager", "org.gnome.SessionManager", "InhibitorRemoved");
        sinal << QVariant::fromValue(QDBusObjectPath("/org/gnome/SessionManager/Inhibitor1"));
        barramento_.send(sinal);
    };
}

uint SessaoGnomeDeTeste::Inhibit(const QString& app_id, uint toplevel_xid, const QString& reason, uint flags) {
    registro_.anotar("gnome.Inhibit " + app_id.toStdString() + " " + std::to_string(toplevel_xid) + " " +
                     reason.toStdString() + " " + std::to_string(flags));
    if (app_id.isEmpty()) {
        sendErrorReply("org.gnome.SessionManager.GeneralError", "Application ID not specified");
        return 0;
    }
    if (resposta.load() == Resposta::erro) {
        sendErrorReply("org.gnome.SessionManager.GeneralError", "not now");
        return 0;
    }
    // In force immediately, so the change signal is sent during this call, before the cookie is
    // returned.
    return inibicoes_->juntar(message().service(), flags, app_id, reason, true);
}

void SessaoGnomeDeTeste::Uninhibit(uint inhibit_cookie) {
    registro_.anotar("gnome.Uninhibit " + std::to_string(inhibit_cookie));
    // Unlike PowerDevil, an unknown cookie is an error here, and so is releasing the same one
    // twice.
    if (!inibicoes_->tirar(inhibit_cookie))
        sendErrorReply("org.gnome.SessionManager.GeneralError", "Unable to uninhibit: Invalid cookie");
}

// One shared bit is enough, where HasInhibition wants them all: a hold of 8 answers true to 12.
bool SessaoGnomeDeTeste::IsInhibited(uint flags) {
    for (const auto& u : inibicoes_->todas())
        if (u.tipos & flags) return true;
    return false;
}

void SessaoGnomeDeTeste::soltarTudo() {
    QMetaObject::invokeMethod(this, [this] {
        for (const auto& u : inibicoes_->todas()) inibicoes_->tirar(u.biscoito);
    }, Qt::BlockingQueuedConnection);
}

// --- logind

namespace {

// logind's own order of the lock types, as ListInhibitors writes them.
QString naOrdemDoLogind(const QString& what) {
    // Going through the fixed order sorts the types, drops unknown ones and lists repeated ones
    // once: "idle:sleep" becomes "sleep:idle".
    static const QStringList ordem{"shutdown", "sleep", "idle", "handle-power-key", "handle-suspend-key",
                                   "handle-hibernate-key", "handle-lid-switch"};
    const QStringList partes = what.split(':', Qt::SkipEmptyParts);
    QStringList saida;
    for (const QString& tipo : ordem)
        if (partes.contains(tipo)) saida << tipo;
    return saida.join(':');
}

bool fechouDoOutroLado(int leitura) {
    // A negative descriptor means that this side has already let go of the pipe.
    if (leitura < 0) return true;
    pollfd p{leitura, POLLIN, 0};
    // Nothing is written to the pipe, so the event to look for is the hang-up that comes once
    // every copy of the write end is closed. The zero timeout makes this a glance, not a wait.
    return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP);
}

}  // namespace

LogindDeTeste::LogindDeTeste(Registro& registro) : registro_(registro) {
    qDBusRegisterMetaType<TravaListada>();
    qDBusRegisterMetaType<QList<TravaListada>>();
}

LogindDeTeste::~LogindDeTeste() {
    // Descriptors already closed by fecharTudo are -1 and are skipped, so none is closed twice.
    for (const Trava& t : travas_)
        if (t.leitura >= 0) ::close(t.leitura);
}

std::size_t LogindDeTeste::travasEntregues() const {
    std::lock_guard<std::mutex> g(tranca_);
    // Counts released locks too: entries are only ever added, which keeps the index taken by
    // fechada stable.
    return travas_.size();
}

bool LogindDeTeste::fechada(std::size_t i, std::chrono::milliseconds limite) const {
    int fd;
    {
        std::lock_guard<std::mutex> g(tranca_);
        // Only the descriptor is read under the mutex. The wait below happens without it, so that
        // Inhibit can go on meanwhile. An index out of range throws.
        fd = travas_.at(i).leitura;
    }
    if (fd < 0) return true;
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(limite.count())) == 1 && (p.revents & POLLHUP);
}

std::vector<std::string> LogindDeTeste::seguras() const {
    std::lock_guard<std::mutex> g(tranca_);
    std::vector<std::string> oQue;
    for (const Trava& t : travas_)
        if (!fechouDoOutroLado(t.leitura)) oQue.push_back(t.oQue.toStdString());
    return oQue;
}

// Breaks the locks from the service's side by closing the read ends; a holder can notice this on
// its write end.
void LogindDeTeste::fecharTudo() {
    std::lock_guard<std::mutex> g(tranca_);
    for (Trava& t : travas_) {
        if (t.leitura >= 0) ::close(t.leitura);
        t.leitura = -1;
    }
}

QDBusUnixFileDescriptor LogindDeTeste::Inhibit(const QString& what, const QString& who, const QString& why,
                                               const QString& mode) {
    registro_.anotar("logind.Inhibit " + what.toStdString() + " " + who.toStdString() + " " + why.toStdString() +
                     " " + mode.toStdString());
    // negarSono refuses only requests that include sleep: "sleep:idle" fails and "idle" passes.
    if (resposta.load() == Resposta::erro || (negarSono.load() && what.split(':').contains("sleep"))) {
        sendErrorReply(QDBusError::AccessDenied, "Permission denied");
        return {};
    }
    int extremos[2];
    // Close-on-exec keeps programs started by the tests from inheriting an end, which would hold
    // the pipe open after its owner had closed it.
    if (::pipe2(extremos, O_CLOEXEC) != 0) {
        sendErrorReply(QDBusError::Failed, "no pipe");
        return {};
    }
    // The original has to be closed next: a write end left open in this process would hide the
    // hang-up that marks a release.
    QDBusUnixFileDescriptor escrita(extremos[1]);  // a copy of its own
    ::close(extremos[1]);
    const QString dono = message().service();
    // These questions go to the bus and wait for its answer, so they are asked before the mutex is
    // taken.
    const uint pid = connection().interface()->servicePid(dono).value();
    const uint uid = connection().interface()->serviceUid(dono).value();
    std::lock_guard<std::mutex> g(tranca_);
    // With esquecer set, the caller gets a working lock that ListInhibitors leaves out.
    travas_.push_back({extremos[0], naOrdemDoLogind(what), who, why, mode, uid, pid, !esquecer.load()});
    return escrita;
}

// A released lock drops out without any call, because its pipe reports the hang-up.
QList<TravaListada> LogindDeTeste::ListInhibitors() {
    std::lock_guard<std::mutex> g(tranca_);
    QList<TravaListada> lista;
    for (const Trava& t : travas_)
        if (t.listada && !fechouDoOutroLado(t.leitura)) lista.push_back({t.oQue, t.quem, t.porque, t.modo, t.uid, t.pid});
    return lista;
}

// Six fields in the order the reading operator below expects; changing one side alone would break
// the message.
QDBusArgument& operator<<(QDBusArgument& arg, const TravaListada& t) {
    arg.beginStructure();
    arg << t.oQue << t.quem << t.porque << t.modo << t.uid << t.pid;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, TravaListada& t) {
    arg.beginStructure();
    arg >> t.oQue >> t.quem >> t.porque >> t.modo >> t.uid >> t.pid;
    arg.endStructure();
    return arg;
}

// --- the thread

Pares::Pares() : raiz_(new QObject) {
    // Tasks queued on raiz_ run in the thread it belongs to, which is how noFio gets them there.
    raiz_->moveToThread(&fio_);
    fio_.start();
}

Pares::~Pares() {
    // The peers have timers and pending events on the worker thread, so they are deleted there,
    // while its loop still runs.
    noFio([this] {
        // A copy, because each deleted child removes itself from the parent's own list.
        const QObjectList pares = raiz_->children();
        qDeleteAll(pares);
    });
    fio_.quit();
    fio_.wait();
    // Only after wait(), when the thread that raiz_ belongs to has ended.
    delete raiz_;
}

// Returns once the task is done, so the task may refer to the caller's locals. Called from the
// worker thread itself, it would deadlock.
void Pares::noFio(const std::function<void()>& tarefa) {
    QMetaObject::invokeMethod(raiz_, tarefa, Qt::BlockingQueuedConnection);
}

// The object is exported before the name is taken, so whoever sees the name appear finds the
// object in place. An empty path takes the name alone. A refusal from the bus throws.
void Pares::publicar(QDBusConnection& barramento, const QString& servico, const QString& caminho, QObject* par) {
    if (!caminho.isEmpty() && !barramento.registerObject(caminho, par, QDBusConnection::ExportAllSlots))
        throw std::runtime_error("cannot export the test peer");
    if (!barramento.registerService(servico)) throw std::runtime_error("cannot own the test peer's name");
}

PowerDevilDeTeste* Pares::powerDevil(QDBusConnection barramento) {
    // The bus is given twice: once to publish on, and once for the peer, which sends signals
    // through it.
    return fazer<PowerDevilDeTeste>(barramento, "org.kde.Solid.PowerManagement.PolicyAgent",
                                    "/org/kde/Solid/PowerManagement/PolicyAgent", barramento, registro);
}

SessaoGnomeDeTeste* Pares::sessaoGnome(QDBusConnection barramento) {
    return fazer<SessaoGnomeDeTeste>(barramento, "org.gnome.SessionManager", "/org/gnome/SessionManager", barramento,
                                     registro);
}

// The path is the caller's choice, so a test can place the portal elsewhere.
PortalDeTeste* Pares::portal(QDBusConnection barramento, const QString& caminho) {
    return fazer<PortalDeTeste>(barramento, "org.freedesktop.portal.Desktop", caminho, barramento, registro);
}

ProtetorDeTelaDeTeste* Pares::protetorDeTela(QDBusConnection barramento) {
    // This peer sends no signals, so it is built with the register alone, as logind is.
    return fazer<ProtetorDeTelaDeTeste>(barramento, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                                        registro);
}

LogindDeTeste* Pares::logind(QDBusConnection barramento) {
    return fazer<LogindDeTeste>(barramento, "org.freedesktop.login1", "/org/freedesktop/login1", registro);
}
