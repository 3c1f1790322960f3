// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/plataforma/pares_de_energia.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <stdexcept>

void Registro::anotar(std::string linha) {
    {
        std::lock_guard<std::mutex> g(tranca_);
        linhas_.push_back(std::move(linha));
    }
    mudou_.notify_all();
}

std::vector<std::string> Registro::linhas() const {
    std::lock_guard<std::mutex> g(tranca_);
    return linhas_;
}

bool Registro::esperar(const std::function<bool(const std::vector<std::string>&)>& condicao,
                       std::chrono::milliseconds limite) const {
    std::unique_lock<std::mutex> g(tranca_);
    return mudou_.wait_for(g, limite, [&] { return condicao(linhas_); });
}

// --- portal

std::vector<PortalDeTeste::Pedido> PortalDeTeste::pedidos() const {
    std::lock_guard<std::mutex> g(tranca_);
    return pedidos_;
}

std::vector<QString> PortalDeTeste::abertos() const {
    std::lock_guard<std::mutex> g(tranca_);
    return abertos_;
}

QDBusObjectPath PortalDeTeste::Inhibit(const QString& window, uint flags, const QVariantMap& options) {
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
            setDelayedReply(true);
            semResposta_.push_back(message());
            break;
        case Resposta::aceitar:
            break;
    }
    // Like the real portal, the request exists once the call is in, answered or not.
    auto* pedido = new PedidoDeTeste(*this, caminho, message().service());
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
        setDelayedReply(true);
        QTimer::singleShot(atrasoDoPedido.load(), this, [this, chamada = message(), caminho] {
            barramento_.send(chamada.createReply(QVariant::fromValue(QDBusObjectPath(caminho))));
        });
    }
    if (daVeredito.load())
        QTimer::singleShot(atrasoDoVeredito.load(), this, [this, caminho, flags] { darVeredito(caminho, flags); });
    return QDBusObjectPath(caminho);
}

void PortalDeTeste::darVeredito(const QString& caminho, uint flags) {
    {
        std::lock_guard<std::mutex> g(tranca_);
        if (std::find(abertos_.begin(), abertos_.end(), caminho) == abertos_.end()) return;  // closed meanwhile
    }
    QDBusMessage sinal = QDBusMessage::createSignal(caminho, "org.freedesktop.portal.Request", "Response");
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
    if (message().service() != dono_) {
        sendErrorReply(QDBusError::AccessDenied, "not your request");
        return;
    }
    portal_.fechou(caminho_);
    deleteLater();
}

// --- ScreenSaver

uint ProtetorDeTelaDeTeste::Inhibit(const QString& application_name, const QString& reason_for_inhibit) {
    registro_.anotar("screensaver.Inhibit " + application_name.toStdString() + " " +
                     reason_for_inhibit.toStdString());
    if (resposta.load() == Resposta::erro) {
        sendErrorReply(QDBusError::AccessDenied, "not now");
        return 0;
    }
    return proximo_++;
}

void ProtetorDeTelaDeTeste::UnInhibit(uint cookie) {
    registro_.anotar("screensaver.UnInhibit " + std::to_string(cookie));
}

// --- logind

LogindDeTeste::~LogindDeTeste() {
    for (int fd : leituras_) ::close(fd);
}

std::size_t LogindDeTeste::travasEntregues() const {
    std::lock_guard<std::mutex> g(tranca_);
    return leituras_.size();
}

bool LogindDeTeste::fechada(std::size_t i, std::chrono::milliseconds limite) const {
    int fd;
    {
        std::lock_guard<std::mutex> g(tranca_);
        fd = leituras_.at(i);
    }
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(limite.count())) == 1 && (p.revents & POLLHUP);
}

QDBusUnixFileDescriptor LogindDeTeste::Inhibit(const QString& what, const QString& who, const QString& why,
                                               const QString& mode) {
    registro_.anotar("logind.Inhibit " + what.toStdString() + " " + who.toStdString() + " " + why.toStdString() +
                     " " + mode.toStdString());
    if (resposta.load() == Resposta::erro) {
        sendErrorReply(QDBusError::AccessDenied, "not allowed");
        return {};
    }
    int extremos[2];
    if (::pipe2(extremos, O_CLOEXEC) != 0) {
        sendErrorReply(QDBusError::Failed, "no pipe");
        return {};
    }
    QDBusUnixFileDescriptor escrita(extremos[1]);  // a copy of its own
    ::close(extremos[1]);
    std::lock_guard<std::mutex> g(tranca_);
    leituras_.push_back(extremos[0]);
    return escrita;
}

// --- the thread

Pares::Pares() : raiz_(new QObject) {
    raiz_->moveToThread(&fio_);
    fio_.start();
}

Pares::~Pares() {
    noFio([this] {
        const QObjectList pares = raiz_->children();
        qDeleteAll(pares);
    });
    fio_.quit();
    fio_.wait();
    delete raiz_;
}

void Pares::noFio(const std::function<void()>& tarefa) {
    QMetaObject::invokeMethod(raiz_, tarefa, Qt::BlockingQueuedConnection);
}

void Pares::publicar(QDBusConnection& barramento, const QString& servico, const QString& caminho, QObject* par) {
    if (!caminho.isEmpty() && !barramento.registerObject(caminho, par, QDBusConnection::ExportAllSlots))
        throw std::runtime_error("cannot export the test peer");
    if (!barramento.registerService(servico)) throw std::runtime_error("cannot own the test peer's name");
}

PortalDeTeste* Pares::portal(QDBusConnection barramento, const QString& caminho) {
    PortalDeTeste* par = nullptr;
    noFio([&] {
        par = new PortalDeTeste(barramento, registro);
        par->setParent(raiz_);
    });
    publicar(barramento, "org.freedesktop.portal.Desktop", caminho, par);
    return par;
}

ProtetorDeTelaDeTeste* Pares::protetorDeTela(QDBusConnection barramento) {
    ProtetorDeTelaDeTeste* par = nullptr;
    noFio([&] {
        par = new ProtetorDeTelaDeTeste(registro);
        par->setParent(raiz_);
    });
    publicar(barramento, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver", par);
    return par;
}

LogindDeTeste* Pares::logind(QDBusConnection barramento) {
    LogindDeTeste* par = nullptr;
    noFio([&] {
        par = new LogindDeTeste(registro);
        par->setParent(raiz_);
    });
    publicar(barramento, "org.freedesktop.login1", "/org/freedesktop/login1", par);
    return par;
}
