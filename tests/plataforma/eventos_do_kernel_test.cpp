// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plataforma/linux/dispositivos/eventos_do_kernel.hpp"
#include "tests/support/laco_de_eventos.hpp"

using plataforma::EventosDoKernel;

namespace {

// "ACTION@DEVPATH", then KEY=VALUE fields, each ending in a NUL, as the kernel sends them.
std::string mensagem(std::initializer_list<std::string_view> campos) {
    std::string m;
    for (const auto c : campos) {
        m += c;
        m += '\0';
    }
    return m;
}

std::string doSubsistema(std::string_view subsistema) {
    return mensagem({"change@/devices/LNXSYSTM:00/ACPI0003:00/power_supply/AC", "ACTION=change",
                     "DEVPATH=/devices/LNXSYSTM:00/ACPI0003:00/power_supply/AC",
                     std::string("SUBSYSTEM=").append(subsistema), "POWER_SUPPLY_ONLINE=1", "SEQNUM=4242"});
}

bool temFila(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN);
}

// A datagram socket pair in place of the kernel's socket: the reader owns one end, the test
// writes into the other and watches the reader's queue through a copy of its end.
struct ParDeTeste {
    int escrita = -1;
    int leitura = -1;
    int copia = -1;

    ParDeTeste() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fds) != 0) throw std::runtime_error("socketpair");
        leitura = fds[0];
        escrita = fds[1];
        copia = ::fcntl(leitura, F_DUPFD_CLOEXEC, 0);
        const int grande = 1 << 20;
        ::setsockopt(escrita, SOL_SOCKET, SO_SNDBUF, &grande, sizeof grande);
    }
    ~ParDeTeste() {
        ::close(escrita);
        ::close(copia);
    }
    ParDeTeste(const ParDeTeste&) = delete;
    ParDeTeste& operator=(const ParDeTeste&) = delete;

    // Hands the reader its end once.
    EventosDoKernel::AbrirSocket abrir() {
        return [this] { return std::exchange(leitura, -1); };
    }
    bool enviar(std::string_view m) const { return ::send(escrita, m.data(), m.size(), MSG_DONTWAIT) == static_cast<ssize_t>(m.size()); }
    // True once the reader has taken everything sent so far (and made any report it makes).
    bool esvaziada() const {
        return esperarAte([this] { return !temFila(copia); });
    }
};

struct Identidade {
    dev_t dev;
    ino_t ino;
};

Identidade identidade(int fd) {
    struct stat s {};
    if (::fstat(fd, &s) != 0) return {0, 0};
    return {s.st_dev, s.st_ino};
}

bool mesmoArquivo(int fd, Identidade antes) {
    const auto agora = identidade(fd);
    return agora.dev == antes.dev && agora.ino == antes.ino;
}

}  // namespace

TEST(EventosDoKernel, TellsWellFormedEventsOfItsSubsystemApart) {
    using namespace std::string_literals;
    struct Caso {
        const char* nome;
        std::string m;
        bool evento;
    };
    const std::vector<Caso> casos{
        {"its subsystem", doSubsistema("power_supply"), true},
        {"header and subsystem only", mensagem({"add@/devices/x", "SUBSYSTEM=power_supply"}), true},
        {"another subsystem", doSubsistema("drm"), false},
        {"a longer subsystem", doSubsistema("power_supply_x"), false},
        {"a shorter subsystem", doSubsistema("power"), false},
        {"no subsystem", mensagem({"change@/devices/x", "ACTION=change", "DEVPATH=/devices/x"}), false},
        {"subsystem twice", mensagem({"change@/devices/x", "SUBSYSTEM=drm", "SUBSYSTEM=power_supply"}), false},
        {"subsystem only in the path", mensagem({"change@/class/power_supply/AC", "SUBSYSTEM=acpi"}), false},
        {"no last NUL", doSubsistema("power_supply").substr(0, doSubsistema("power_supply").size() - 1), false},
        {"no NUL at all", "change@/devices/x SUBSYSTEM=power_supply"s, false},
        {"header only", mensagem({"change@/devices/x"}), false},
        {"empty", ""s, false},
        {"a lone NUL", "\0"s, false},
        {"no @ in the header", mensagem({"change/devices/x", "SUBSYSTEM=power_supply"}), false},
        {"no action", mensagem({"@/devices/x", "SUBSYSTEM=power_supply"}), false},
        {"an odd action", mensagem({"Change!@/devices/x", "SUBSYSTEM=power_supply"}), false},
        {"a path not from the root", mensagem({"change@devices/x", "SUBSYSTEM=power_supply"}), false},
        {"no path", mensagem({"change@", "SUBSYSTEM=power_supply"}), false},
        {"an empty field", mensagem({"change@/devices/x", "", "SUBSYSTEM=power_supply"}), false},
        {"a field without =", mensagem({"change@/devices/x", "SUBSYSTEM=power_supply", "HOTPLUG"}), false},
        {"a field without a key", mensagem({"change@/devices/x", "=1", "SUBSYSTEM=power_supply"}), false},
        {"udevd's rebroadcast", "libudev\0\xfe\xed\xca\xfe"s + doSubsistema("power_supply"), false},
    };
    for (const auto& c : casos) EXPECT_EQ(EventosDoKernel::eventoDe(c.m, "power_supply"), c.evento) << c.nome;
}

TEST(EventosDoKernel, ReportsOnlyWellFormedMessagesOfItsSubsystem) {
    ParDeTeste par;
    int relatos = 0;
    EventosDoKernel eventos("power_supply", par.abrir());
    ASSERT_TRUE(eventos.iniciar([&] { ++relatos; }));

    const std::string semNul = doSubsistema("power_supply").substr(0, 40);
    for (const auto& m : {doSubsistema("drm"), mensagem({"change@/devices/x", "HOTPLUG=1"}), semNul,
                          std::string("libudev\0", 8) + doSubsistema("power_supply")}) {
        ASSERT_TRUE(par.enviar(m));
    }
    // Well formed but longer than any kernel event, in short fields shifted three ways: wherever
    // the reader's buffer cuts them, one of the three is cut right after a field.
    for (int desvio = 0; desvio < 3; ++desvio) {
        std::string enorme = doSubsistema("power_supply") + "PAD=" + std::string(desvio, 'x') + '\0';
        for (int i = 0; i < 7000; ++i) enorme += std::string_view("K=\0", 3);
        ASSERT_TRUE(par.enviar(enorme));
    }
    ASSERT_TRUE(par.esvaziada());
    EXPECT_EQ(relatos, 0);

    ASSERT_TRUE(par.enviar(doSubsistema("power_supply")));
    ASSERT_TRUE(esperarAte([&] { return relatos == 1; }));
    ASSERT_TRUE(par.esvaziada());
    EXPECT_EQ(relatos, 1);
}

TEST(EventosDoKernel, ABurstIsDrainedIntoFewReports) {
    ParDeTeste par;
    int relatos = 0;
    EventosDoKernel eventos("drm", par.abrir());
    ASSERT_TRUE(eventos.iniciar([&] { ++relatos; }));

    const auto hotplug = mensagem({"change@/devices/pci0000:00/0000:00:02.0/drm/card0", "ACTION=change",
                                   "DEVPATH=/devices/pci0000:00/0000:00:02.0/drm/card0", "SUBSYSTEM=drm", "HOTPLUG=1",
                                   "DEVNAME=dri/card0", "DEVTYPE=drm_minor"});
    // Sent before the loop runs again, so the reader finds them all waiting: more than it reads
    // in one turn, so the rest wakes it once more.
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(par.enviar(hotplug)) << i;
    ASSERT_TRUE(par.esvaziada());
    EXPECT_GE(relatos, 1);
    EXPECT_LE(relatos, 2);

    const int antes = relatos;
    ASSERT_TRUE(par.enviar(hotplug));
    ASSERT_TRUE(esperarAte([&] { return relatos == antes + 1; }));
}

TEST(EventosDoKernel, StartsOnceAndOpensNothingUntilStarted) {
    int aberturas = 0;
    {
        ParDeTeste par;
        EventosDoKernel eventos("power_supply", [&] {
            ++aberturas;
            return std::exchange(par.leitura, -1);
        });
        rodarLaco(5);
        EXPECT_EQ(aberturas, 0);
        int relatos = 0;
        ASSERT_TRUE(eventos.iniciar([&] { ++relatos; }));
        EXPECT_FALSE(eventos.iniciar([&] { ++relatos; }));  // one consumer per stream
        EXPECT_EQ(aberturas, 1);
        ASSERT_TRUE(par.enviar(doSubsistema("power_supply")));
        ASSERT_TRUE(esperarAte([&] { return relatos == 1; }));
    }

    EventosDoKernel semSocket("power_supply", [] { return -1; });
    EXPECT_FALSE(semSocket.iniciar([] {}));

    // Something that is not a socket is refused, and closed.
    int cano[2];
    ASSERT_EQ(::pipe2(cano, O_CLOEXEC), 0);
    const auto doCano = identidade(cano[0]);
    {
        EventosDoKernel naoSocket("power_supply", [&] { return cano[0]; });
        EXPECT_FALSE(naoSocket.iniciar([] {}));
    }
    EXPECT_FALSE(mesmoArquivo(cano[0], doCano));
    ::close(cano[1]);
}

TEST(EventosDoKernel, OpensTheKernelsSocketAndClosesIt) {
    int fd = -1;
    Identidade doSocket{};
    {
        EventosDoKernel eventos("power_supply", [&] {
            fd = EventosDoKernel::abrirSocketDoKernel();
            if (fd >= 0) doSocket = identidade(fd);
            return fd;
        });
        if (!eventos.iniciar([] {})) GTEST_SKIP() << "no kernel uevent socket here: " << std::strerror(errno);
        EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_TRUE(::fcntl(fd, F_GETFL) & O_NONBLOCK);
        sockaddr_nl endereco{};
        socklen_t tamanho = sizeof endereco;
        ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho), 0);
        EXPECT_EQ(endereco.nl_family, AF_NETLINK);
        EXPECT_EQ(endereco.nl_groups, 1u);  // the kernel's group, not udevd's
        rodarLaco(20);
    }
    EXPECT_FALSE(mesmoArquivo(fd, doSocket));
}

// Only a process with CAP_NET_ADMIN may send on this family, so this runs where the tests have it.
TEST(EventosDoKernel, IgnoresMessagesThatDidNotComeFromTheKernel) {
    int fd = -1;
    int relatos = 0;
    // A subsystem no kernel has: nothing real can reach this reader meanwhile.
    EventosDoKernel eventos("nembra_prova", [&] { return fd = EventosDoKernel::abrirSocketDoKernel(); });
    if (!eventos.iniciar([&] { ++relatos; })) GTEST_SKIP() << "no kernel uevent socket here";
    sockaddr_nl destino{};
    socklen_t tamanho = sizeof destino;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&destino), &tamanho), 0);
    destino.nl_groups = 0;

    const int falso = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    ASSERT_GE(falso, 0);
    const auto m = mensagem({"change@/devices/virtual/nembra_prova/x", "ACTION=change", "SUBSYSTEM=nembra_prova"});
    const auto enviado = ::sendto(falso, m.data(), m.size(), 0, reinterpret_cast<const sockaddr*>(&destino), sizeof destino);
    const int erro = errno;
    ::close(falso);
    if (enviado < 0 && erro == EPERM) GTEST_SKIP() << "sending on the uevent family needs CAP_NET_ADMIN";
    ASSERT_EQ(enviado, static_cast<ssize_t>(m.size())) << std::strerror(erro);

    ASSERT_TRUE(esperarAte([&] { return !temFila(fd); }));
    EXPECT_EQ(relatos, 0);
}

// The kernel drops events when the queue is full and says so once (ENOBUFS); the netlink family
// open to user processes overruns the same way, with a tiny queue and a foreign sender whose
// messages themselves count for nothing.
TEST(EventosDoKernel, AnOverrunIsReportedOnce) {
    const unsigned grupo = 1u << (::getpid() % 31);
    int fd = -1;
    int relatos = 0;
    EventosDoKernel eventos("power_supply", [&] {
        fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_USERSOCK);
        if (fd < 0) return -1;
        const int minimo = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &minimo, sizeof minimo);
        sockaddr_nl endereco{};
        endereco.nl_family = AF_NETLINK;
        endereco.nl_groups = grupo;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0) {
            ::close(fd);
            return fd = -1;
        }
        return fd;
    });
    if (!eventos.iniciar([&] { ++relatos; })) GTEST_SKIP() << "netlink multicast is not allowed here";

    const int remetente = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_USERSOCK);
    ASSERT_GE(remetente, 0);
    sockaddr_nl destino{};
    destino.nl_family = AF_NETLINK;
    destino.nl_groups = grupo;
    const auto m = doSubsistema("power_supply");
    // The copy to the group goes out even when the unicast half (to port 0) is refused.
    bool permitido = true;
    for (int i = 0; i < 64 && permitido; ++i) {
        if (::sendto(remetente, m.data(), m.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&destino),
                     sizeof destino) < 0) {
            permitido = errno != EPERM;
        }
    }
    ::close(remetente);
    if (!permitido) GTEST_SKIP() << "sending to a netlink group is not allowed here";

    ASSERT_TRUE(esperarAte([&] { return relatos == 1; }));
    ASSERT_TRUE(esperarAte([&] { return !temFila(fd); }));
    EXPECT_EQ(relatos, 1);
}
