// SPDX-License-Identifier: GPL-3.0-or-later
// The device monitor against the real udevd and real uevents: run as root, which may write a
// device's uevent file (and start udevd when none runs); elsewhere each test says why it skips.
#include <gtest/gtest.h>
#include <linux/sock_diag.h>
#include <poll.h>
#include <sys/socket.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "plataforma/linux/dispositivos/fontes_de_energia_linux.hpp"
#include "plataforma/linux/dispositivos/monitor_de_dispositivos.hpp"
#include "plataforma/linux/dispositivos/telas_linux.hpp"
#include "tests/support/arvore_temporaria.hpp"
#include "tests/support/laco_de_eventos.hpp"
#include "tests/support/udevd_de_teste.hpp"

using plataforma::EventosDeDispositivo;
using plataforma::MonitorDeDispositivos;

namespace {

const auto& memNull = UdevdDeTeste::memNull;
const auto& loopback = UdevdDeTeste::loopback;
bool mudar(const std::filesystem::path& uevent) { return UdevdDeTeste::mudar(uevent); }
bool assentar() { return UdevdDeTeste::assentar(); }

bool legivel(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) > 0 && (p.revents & POLLIN);
}

std::uint32_t perdidos(int socket) {
    std::uint32_t memoria[SK_MEMINFO_VARS] = {};
    socklen_t tamanho = sizeof memoria;
    ::getsockopt(socket, SOL_SOCKET, SO_MEMINFO, memoria, &tamanho);
    return memoria[SK_MEMINFO_DROPS];
}

// A subsystem's stream that counts its calls.
struct Contado {
    std::unique_ptr<EventosDeDispositivo> eventos;
    int chamadas = 0;
    Contado(MonitorDeDispositivos& monitor, const std::string& subsistema) : eventos(monitor.eventosDe(subsistema)) {}
    bool iniciar() {
        return eventos->iniciar([this] { ++chamadas; });
    }
};

class ComUdevd : public ::testing::Test {
protected:
    void SetUp() override {
        udevd_.emplace();
        if (udevd_->motivo()) GTEST_SKIP() << *udevd_->motivo();
    }
    void TearDown() override { udevd_.reset(); }

    std::optional<UdevdDeTeste> udevd_;
};

}  // namespace

// The power sources and the screens as the app builds them, beside a control monitor of the
// subsystems the test stirs, whose filter the same code sets. udevd sends each event to every
// socket of its group in one call: once the control's socket has it, the sensors' socket has had
// its chance, and the kernel's filter must have kept it out before anything woke.
TEST_F(ComUdevd, AnEventOfAnotherSubsystemWakesNothing) {
    ArvoreTemporaria sys;
    plataforma::FontesDeEnergiaLinux fontes(sys.raiz());
    plataforma::TelasLinux telas(sys.raiz());
    int chamadas = 0;
    ASSERT_TRUE(fontes.aoMudar([&] { ++chamadas; }));
    ASSERT_TRUE(telas.aoMudar([&] { ++chamadas; }));
    const auto sensores = MonitorDeDispositivos::doProcesso();
    const int acorda = sensores->descritor();
    ASSERT_GE(acorda, 0);
    const auto perdidosAntes = perdidos(sensores->socketDeEventos());

    const auto controle = MonitorDeDispositivos::criar();
    std::map<std::string, Contado> contados;
    for (const std::string s : {"mem", "net"}) ASSERT_TRUE(contados.try_emplace(s, *controle, s).first->second.iniciar());

    for (const auto& [uevent, subsistema] : {std::pair{memNull, "mem"}, std::pair{loopback, "net"}}) {
        auto& contado = contados.at(subsistema);
        const int antes = contado.chamadas;
        ASSERT_TRUE(mudar(uevent)) << uevent;
        ASSERT_TRUE(legivel(controle->descritor(), 10000)) << "udevd passed on no " << subsistema << " event";
        EXPECT_FALSE(legivel(acorda, 0)) << "a " << subsistema << " event reached the sensors' socket";
        ASSERT_TRUE(esperarAte([&] { return contado.chamadas > antes; })) << subsistema;
    }
    rodarLaco(50);
    EXPECT_EQ(chamadas, 0);
    // What the filter kept out does not count as lost, which would call every listener next time.
    EXPECT_EQ(perdidos(sensores->socketDeEventos()), perdidosAntes);
}

// Events queued while the loop was busy come as one call; the other subsystem's stream hears none.
TEST_F(ComUdevd, ABurstOfItsSubsystemIsOneCallAndNoneForAnother) {
    const auto monitor = MonitorDeDispositivos::criar();
    Contado mem(*monitor, "mem");
    Contado net(*monitor, "net");
    ASSERT_TRUE(mem.iniciar());
    ASSERT_TRUE(net.iniciar());
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(mudar(memNull));
    ASSERT_TRUE(assentar());
    ASSERT_TRUE(esperarAte([&] { return mem.chamadas > 0; }));
    rodarLaco(100);
    EXPECT_EQ(mem.chamadas, 1);
    EXPECT_EQ(net.chamadas, 0);

    ASSERT_TRUE(mudar(loopback));
    ASSERT_TRUE(esperarAte([&] { return net.chamadas > 0; }));
    rodarLaco(50);
    EXPECT_EQ(mem.chamadas, 1);
    EXPECT_EQ(net.chamadas, 1);
}

// A full queue drops events, of whichever subsystem: then every listener re-reads.
TEST_F(ComUdevd, AnOverrunCallsEveryListener) {
    const auto monitor = MonitorDeDispositivos::criar(1);  // the smallest queue the kernel allows
    Contado mem(*monitor, "mem");
    Contado net(*monitor, "net");
    ASSERT_TRUE(mem.iniciar());
    ASSERT_TRUE(net.iniciar());
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(mudar(memNull));
    ASSERT_TRUE(assentar());
    ASSERT_TRUE(mudar(loopback));  // into the full queue: dropped
    ASSERT_TRUE(assentar());
    ASSERT_GT(perdidos(monitor->socketDeEventos()), 0u) << "the queue did not overflow";

    ASSERT_TRUE(esperarAte([&] { return mem.chamadas > 0 && net.chamadas > 0; }));
    rodarLaco(50);
    EXPECT_EQ(mem.chamadas, 1);
    EXPECT_EQ(net.chamadas, 1);
}

// A listener ends every stream, and with them the monitor, from inside its call: the one after
// it is not called, nothing runs on freed memory, and nothing more comes.
TEST_F(ComUdevd, AListenerMayEndEveryStreamAndTheMonitorWithIt) {
    auto monitor = MonitorDeDispositivos::criar();
    std::unique_ptr<EventosDeDispositivo> primeiro = monitor->eventosDe("mem");
    std::unique_ptr<EventosDeDispositivo> segundo = monitor->eventosDe("mem");
    int chamadas = 0;
    ASSERT_TRUE(primeiro->iniciar([&] {
        ++chamadas;
        primeiro.reset();
        segundo.reset();
    }));
    ASSERT_TRUE(segundo->iniciar([&] { ++chamadas; }));
    const std::weak_ptr<MonitorDeDispositivos> fraco = monitor;
    monitor.reset();

    ASSERT_TRUE(mudar(memNull));
    ASSERT_TRUE(esperarAte([&] { return chamadas > 0; }));
    rodarLaco(50);
    EXPECT_EQ(chamadas, 1);
    EXPECT_TRUE(fraco.expired());

    ASSERT_TRUE(mudar(memNull));
    ASSERT_TRUE(assentar());
    rodarLaco(100);
    EXPECT_EQ(chamadas, 1);
}
