// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/eventos_do_kernel.hpp"

#include <linux/netlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>

namespace plataforma {

namespace {

// The kernel's multicast group for device events; group 2 carries udevd's rebroadcasts.
constexpr unsigned grupoDoKernel = 1;
// Asked for so a burst (a dock with a dozen devices) waits in the queue; an unprivileged
// process gets at most the system's rmem_max, and an overrun is still reported.
constexpr int bufferDeRecepcao = 4 * 1024 * 1024;
// A kernel event is at most its 2 kB environment plus "ACTION@DEVPATH"; anything longer
// arrives truncated and is dropped.
constexpr std::size_t tamanhoDaMensagem = 8192;
// Messages read in one wake-up before the loop gets its turn back; the rest wake us again.
constexpr int mensagensPorVez = 256;

bool acaoValida(std::string_view acao) {
    if (acao.empty()) return false;
    for (const char c : acao) {
        if (c < 'a' || c > 'z') return false;
    }
    return true;
}

}  // namespace

EventosDoKernel::EventosDoKernel(std::string subsistema, AbrirSocket abrir)
    : subsistema_(std::move(subsistema)), abrir_(std::move(abrir)) {}

EventosDoKernel::~EventosDoKernel() { soltar(); }

void EventosDoKernel::soltar() {
    notificador_.reset();
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

int EventosDoKernel::abrirSocketDoKernel() {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (fd < 0) return -1;
    // The forced size needs CAP_NET_ADMIN; without it, the plain one up to rmem_max.
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &bufferDeRecepcao, sizeof bufferDeRecepcao) < 0) {
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferDeRecepcao, sizeof bufferDeRecepcao);
    }
    sockaddr_nl endereco{};
    endereco.nl_family = AF_NETLINK;
    endereco.nl_groups = grupoDoKernel;  // port 0: the kernel picks ours
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool EventosDoKernel::eventoDe(std::string_view mensagem, std::string_view subsistema) {
    // Every field ends in a NUL, the last one included; a message without it is cut short.
    if (mensagem.empty() || mensagem.back() != '\0') return false;
    mensagem.remove_suffix(1);
    const auto fimDoCabecalho = mensagem.find('\0');
    if (fimDoCabecalho == std::string_view::npos) return false;  // no fields at all
    const auto cabecalho = mensagem.substr(0, fimDoCabecalho);
    const auto arroba = cabecalho.find('@');
    if (arroba == std::string_view::npos || !acaoValida(cabecalho.substr(0, arroba)) ||
        !cabecalho.substr(arroba + 1).starts_with('/')) {
        return false;  // udevd's "libudev" header among them
    }
    constexpr std::string_view chave = "SUBSYSTEM=";
    bool doSubsistema = false;
    int vezes = 0;
    auto resto = mensagem.substr(fimDoCabecalho + 1);
    while (true) {
        const auto fim = resto.find('\0');
        const auto campo = resto.substr(0, fim);
        const auto igual = campo.find('=');
        if (igual == std::string_view::npos || igual == 0) return false;
        if (campo.starts_with(chave)) {
            ++vezes;
            doSubsistema = campo.substr(chave.size()) == subsistema;
        }
        if (fim == std::string_view::npos) break;
        resto = resto.substr(fim + 1);
    }
    return vezes == 1 && doSubsistema;
}

bool EventosDoKernel::iniciar(std::function<void()> aoEvento) {
    if (socket_ >= 0) return false;  // one consumer per stream
    socket_ = abrir_ ? abrir_() : abrirSocketDoKernel();
    if (socket_ < 0) return false;
    int dominio = 0;
    socklen_t tamanho = sizeof dominio;
    if (::getsockopt(socket_, SOL_SOCKET, SO_DOMAIN, &dominio, &tamanho) < 0) {
        soltar();  // not a socket
        return false;
    }
    netlink_ = dominio == AF_NETLINK;
    aoEvento_ = std::move(aoEvento);
    notificador_ = std::make_unique<QSocketNotifier>(socket_, QSocketNotifier::Read);
    QObject::connect(notificador_.get(), &QSocketNotifier::activated, notificador_.get(), [this] { ler(); });
    return true;
}

void EventosDoKernel::ler() {
    bool mudou = false;
    char dados[tamanhoDaMensagem];
    for (int lidas = 0; lidas < mensagensPorVez; ++lidas) {
        sockaddr_nl origem{};
        iovec parte{dados, sizeof dados};
        msghdr cabecalho{};
        cabecalho.msg_name = &origem;
        cabecalho.msg_namelen = sizeof origem;
        cabecalho.msg_iov = &parte;
        cabecalho.msg_iovlen = 1;
        const ssize_t n = ::recvmsg(socket_, &cabecalho, MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR) continue;
            // The queue overflowed and events were lost: whatever they said, sysfs has it now.
            if (errno == ENOBUFS) {
                mudou = true;
                continue;
            }
            break;  // drained
        }
        if (cabecalho.msg_flags & MSG_TRUNC) continue;
        // Only the kernel sends from port 0, while a privileged process (a container's root) may
        // send to ours. Port 0 is the whole test: SCM_CREDENTIALS adds nothing to it, and inside
        // a user namespace the kernel's uid 0 reads as the overflow uid.
        if (netlink_ && (cabecalho.msg_namelen < sizeof origem || origem.nl_family != AF_NETLINK || origem.nl_pid != 0)) {
            continue;
        }
        if (eventoDe({dados, static_cast<std::size_t>(n)}, subsistema_)) mudou = true;
    }
    if (mudou && aoEvento_) aoEvento_();
}

}  // namespace plataforma
