// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/dispositivos/monitor_de_dispositivos.hpp"

#include <gtest/gtest.h>
#include <linux/netlink.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "plataforma/linux/dispositivos/fontes_de_energia_linux.hpp"
#include "plataforma/linux/dispositivos/telas_linux.hpp"
#include "tests/support/arvore_temporaria.hpp"

using plataforma::MonitorDeDispositivos;

namespace {

// Instructions of the socket filter the kernel runs on every datagram before it queues it; 0
// with none, when everything would come through.
int tamanhoDoFiltro(int fd) {
    socklen_t blocos = 0;
    if (::getsockopt(fd, SOL_SOCKET, SO_GET_FILTER, nullptr, &blocos) < 0) return -1;
    return static_cast<int>(blocos);
}

unsigned grupoDe(int fd) {
    sockaddr_nl endereco{};
    socklen_t tamanho = sizeof endereco;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho) < 0) return ~0u;
    return endereco.nl_family == AF_NETLINK ? endereco.nl_groups : ~0u;
}

ino_t inode(int fd) {
    struct stat s {};
    return ::fstat(fd, &s) == 0 ? s.st_ino : 0;
}

// The inodes of this process's uevent sockets: the netlink sockets of that protocol whose
// inode one of its descriptors holds.
std::set<ino_t> socketsDeEventos() {
    constexpr int protocoloDeEventos = NETLINK_KOBJECT_UEVENT;
    std::set<ino_t> doProcesso;
    for (const auto& f : std::filesystem::directory_iterator("/proc/self/fd")) {
        struct stat s {};
        if (::stat(f.path().c_str(), &s) == 0 && S_ISSOCK(s.st_mode)) doProcesso.insert(s.st_ino);
    }
    std::ifstream tabela("/proc/self/net/netlink");
    std::string linha;
    std::getline(tabela, linha);  // the header
    std::set<ino_t> eventos;
    while (std::getline(tabela, linha)) {
        // sk Eth Pid Groups Rmem Wmem Dump Locks Drops Inode
        std::istringstream campos(linha);
        std::string sk, grupos, rmem, wmem, dump, locks, drops;
        int protocolo = -1;
        unsigned long pid = 0;
        ino_t numero = 0;
        campos >> sk >> protocolo >> pid >> grupos >> rmem >> wmem >> dump >> locks >> drops >> numero;
        if (protocolo == protocoloDeEventos && doProcesso.count(numero)) eventos.insert(numero);
    }
    return eventos;
}

constexpr const char* semNetlink = "no uevent netlink socket can be opened here";

}  // namespace

TEST(MonitorDeDispositivos, OpensNothingUntilAStreamStartsAndClosesAfterTheLast) {
    auto monitor = MonitorDeDispositivos::criar();
    auto energia = monitor->eventosDe("power_supply");
    EXPECT_EQ(monitor->descritor(), -1);
    EXPECT_EQ(monitor->socketDeEventos(), -1);
    EXPECT_TRUE(socketsDeEventos().empty());

    if (!energia->iniciar([] {})) GTEST_SKIP() << semNetlink;
    EXPECT_FALSE(energia->iniciar([] {}));  // one consumer per stream
    const int fd = monitor->socketDeEventos();
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(::fcntl(fd, F_GETFD) & FD_CLOEXEC);
    EXPECT_TRUE(::fcntl(monitor->descritor(), F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(socketsDeEventos(), std::set<ino_t>{inode(fd)});

    // udev's group, where every datagram carries the hash the kernel's filter looks at; the
    // kernel's own group has no such header and the filter would let all of it through.
    // Without udev (no control socket, no devtmpfs) libsystemd joins no group at all.
    if (grupoDe(fd) != 0 || std::filesystem::exists("/run/udev/control")) {
        EXPECT_EQ(grupoDe(fd), 2u);
    }

    // The stream keeps the monitor: dropping the last other handle closes nothing.
    monitor.reset();
    EXPECT_EQ(socketsDeEventos().size(), 1u);
    energia.reset();
    EXPECT_TRUE(socketsDeEventos().empty());
}

// The kernel's filter lets through the subsystems with a listener and no others: it grows with
// a new subsystem, not with a second listener of one it has, and shrinks back when the last
// listener of one leaves; always on the same socket, so no event waiting is lost meanwhile.
TEST(MonitorDeDispositivos, TheKernelsFilterFollowsTheSubsystemsListenedTo) {
    auto monitor = MonitorDeDispositivos::criar();
    auto energia = monitor->eventosDe("power_supply");
    auto maisEnergia = monitor->eventosDe("power_supply");
    auto telas = monitor->eventosDe("drm");
    if (!energia->iniciar([] {})) GTEST_SKIP() << semNetlink;
    const int fd = monitor->socketDeEventos();
    const auto socket = inode(fd);
    const int umSubsistema = tamanhoDoFiltro(fd);
    ASSERT_GT(umSubsistema, 0);

    ASSERT_TRUE(maisEnergia->iniciar([] {}));
    EXPECT_EQ(tamanhoDoFiltro(fd), umSubsistema);
    ASSERT_TRUE(telas->iniciar([] {}));
    const int doisSubsistemas = tamanhoDoFiltro(fd);
    EXPECT_GT(doisSubsistemas, umSubsistema);

    energia.reset();
    EXPECT_EQ(tamanhoDoFiltro(fd), doisSubsistemas);
    maisEnergia.reset();
    EXPECT_EQ(tamanhoDoFiltro(fd), umSubsistema);  // drm alone now
    EXPECT_EQ(monitor->socketDeEventos(), fd);
    EXPECT_EQ(inode(fd), socket);

    telas.reset();
    EXPECT_EQ(monitor->socketDeEventos(), -1);
    EXPECT_EQ(monitor->descritor(), -1);

    // Opened again for a new listener, with a filter from the start.
    auto deNovo = monitor->eventosDe("drm");
    ASSERT_TRUE(deNovo->iniciar([] {}));
    EXPECT_EQ(tamanhoDoFiltro(monitor->socketDeEventos()), umSubsistema);
}

// The power sources and the screens, built as the app builds them, share one socket.
TEST(MonitorDeDispositivos, TheAdaptersShareTheProcesssOneMonitor) {
    ArvoreTemporaria sys;
    plataforma::FontesDeEnergiaLinux fontes(sys.raiz());
    plataforma::TelasLinux telas(sys.raiz());
    EXPECT_TRUE(socketsDeEventos().empty());
    if (!fontes.aoMudar([] {})) GTEST_SKIP() << semNetlink;
    ASSERT_TRUE(telas.aoMudar([] {}));
    ASSERT_TRUE(telas.aoMudar([] {}));

    const auto monitor = MonitorDeDispositivos::doProcesso();
    EXPECT_EQ(MonitorDeDispositivos::doProcesso(), monitor);
    ASSERT_GE(monitor->socketDeEventos(), 0);
    EXPECT_EQ(socketsDeEventos(), std::set<ino_t>{inode(monitor->socketDeEventos())});

    // The same filter as one monitor's of exactly those two subsystems.
    auto referencia = MonitorDeDispositivos::criar();
    auto a = referencia->eventosDe("drm");
    auto b = referencia->eventosDe("power_supply");
    ASSERT_TRUE(a->iniciar([] {}));
    ASSERT_TRUE(b->iniciar([] {}));
    EXPECT_EQ(tamanhoDoFiltro(monitor->socketDeEventos()), tamanhoDoFiltro(referencia->socketDeEventos()));
}
