// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "plataforma/linux/dispositivos/fontes_de_energia_linux.hpp"
#include "tests/support/eventos_de_teste.hpp"
#include "tests/support/sysfs_de_teste.hpp"

using plataforma::DescricaoDeFonte;
using plataforma::FontesDeEnergiaLinux;
using plataforma::InformacaoDeEnergia;

namespace {

// Reads a temporary tree in place of /sys. A test that fires events passes its own trigger and
// keeps a share of it; the others pass none and get a fresh one that nobody fires.
FontesDeEnergiaLinux fontes(const ArvoreTemporaria& sys, std::shared_ptr<DisparadorDeEventos> d = nullptr) {
    return FontesDeEnergiaLinux(sys.raiz(), std::make_unique<EventosDeTeste>(d ? d : std::make_shared<DisparadorDeEventos>()));
}

}  // namespace

TEST(FontesDeEnergiaLinux, SystemBatteriesAreInternalOthersOnlyNamed) {
    ArvoreTemporaria sys;
    escreverFonte(sys, "BAT0", "Battery");
    // A scope of Unknown counts as the system's, just like no scope at all; only Device sets a
    // battery apart.
    escreverFonte(sys, "BAT1", "Battery", "Unknown");
    escreverFonte(sys, "AC", "Mains", std::nullopt, "0");
    escreverFonte(sys, "hidpp_battery_0", "Battery", "Device");
    escreverFonte(sys, "ups0", "UPS", "System", "0");
    sys.pasta("class/power_supply/not-a-supply");  // no type

    const auto info = fontes(sys).informacao();
    ASSERT_TRUE(info);
    // The list is sorted by name, with capitals before lower case, whatever order the supplies
    // were written in. Mains and device batteries carry a name only, the UPS has a type but no
    // charge, and the folder without a type is left out.
    const std::vector<std::optional<DescricaoDeFonte>> esperado{
        DescricaoDeFonte{{"Name", "AC"}},
        DescricaoDeFonte{{"Name", "BAT0"}, {"Type", "InternalBattery"}, {"Current Capacity", "57"}},
        DescricaoDeFonte{{"Name", "BAT1"}, {"Type", "InternalBattery"}, {"Current Capacity", "57"}},
        DescricaoDeFonte{{"Name", "hidpp_battery_0"}},
        DescricaoDeFonte{{"Name", "ups0"}, {"Type", "UPS"}},
    };
    EXPECT_EQ(info->fontes, esperado);
    // The mains and the UPS are both offline, which leaves the batteries as the provider.
    EXPECT_EQ(info->tipoQueFornece, "Battery Power");
}

TEST(FontesDeEnergiaLinux, ABatterysChargeIsItsCapacityWhenTheKernelReportsOneInRange) {
    struct Caso {
        std::optional<std::string> capacidade;
        std::optional<std::string> esperada;
    };
    // The trailing newline is dropped and both ends of 0 to 100 are accepted. Anything else, such
    // as 101, -1, "9%" or an empty file, leaves the key out instead of being clamped or shown as
    // 0.
    for (const Caso& c : {Caso{"9\n", "9"}, Caso{"0", "0"}, Caso{"100\n", "100"}, Caso{"101", std::nullopt},
                          Caso{"-1", std::nullopt}, Caso{"9%", std::nullopt}, Caso{"", std::nullopt},
                          Caso{std::nullopt, std::nullopt}}) {
        ArvoreTemporaria sys;
        escreverFonte(sys, "BAT0", "Battery");
        if (c.capacidade) {
            sys.escrever("class/power_supply/BAT0/capacity", *c.capacidade);
        } else {
            // escreverFonte has already written a capacity, so the case without one has to delete
            // the file.
            std::filesystem::remove(sys.raiz() / "class/power_supply/BAT0/capacity");
        }
        const auto info = fontes(sys).informacao();
        ASSERT_TRUE(info);
        ASSERT_EQ(info->fontes.size(), 1u);
        const auto& d = *info->fontes.front();
        const auto carga = d.find("Current Capacity");
        // A missing key becomes nullopt, so it cannot be confused with a charge that is present
        // but empty.
        EXPECT_EQ(carga == d.end() ? std::nullopt : std::optional<std::string>(carga->second), c.esperada)
            << c.capacidade.value_or("(none)");
    }
}

TEST(FontesDeEnergiaLinux, ProvidingTypeFollowsTheKernelRule) {
    struct Caso {
        const char* nome;
        std::function<void(const ArvoreTemporaria&)> montar;
        const char* esperado;
    };
    // Supplies of Device scope are set aside first; if none remain, the answer is AC Power.
    // Otherwise it is AC Power only when something other than a battery is online, and Battery
    // Power if not. Online means a non-zero number, so 2 counts like 1, while a missing file or
    // "yes" counts as offline. A battery's own online value is ignored.
    const std::vector<Caso> casos{
        {"no supply at all: a desktop on mains", [](const auto&) {}, "AC Power"},
        {"only a device's supplies count as none",
         [](const auto& s) {
             escreverFonte(s, "hid-mouse", "Battery", "Device");
             escreverFonte(s, "dock-ac", "Mains", "Device", "0");
         },
         "AC Power"},
        {"a battery alone", [](const auto& s) { escreverFonte(s, "BAT0", "Battery"); }, "Battery Power"},
        {"a battery that says online is still a battery",
         [](const auto& s) { escreverFonte(s, "BAT0", "Battery", std::nullopt, "1"); }, "Battery Power"},
        {"mains offline",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             escreverFonte(s, "AC", "Mains", std::nullopt, "0");
         },
         "Battery Power"},
        {"mains online",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             escreverFonte(s, "AC", "Mains", std::nullopt, "1");
         },
         "AC Power"},
        {"USB-C charger online with value 2",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             escreverFonte(s, "AC", "Mains", std::nullopt, "0");
             escreverFonte(s, "ucsi-source-psy-USBC000:001", "USB", std::nullopt, "2");
         },
         "AC Power"},
        {"a device's charger online does not power the machine",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             escreverFonte(s, "dock", "Mains", "Device", "1");
         },
         "Battery Power"},
        {"mains without an online file",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             escreverFonte(s, "AC", "Mains");
         },
         "Battery Power"},
        {"mains with an unreadable online value",
         [](const auto& s) {
             escreverFonte(s, "BAT0", "Battery");
             escreverFonte(s, "AC", "Mains", std::nullopt, "yes");
         },
         "Battery Power"},
    };
    for (const auto& c : casos) {
        ArvoreTemporaria sys;
        // Makes the class folder exist even when a case adds nothing, so the first case tests an
        // empty class; a missing one has its own test.
        sys.pasta("class/power_supply");
        c.montar(sys);
        const auto info = fontes(sys).informacao();
        ASSERT_TRUE(info) << c.nome;
        EXPECT_EQ(info->tipoQueFornece, c.esperado) << c.nome;
    }
}

TEST(FontesDeEnergiaLinux, MissingClassIsMainsUnreadableIsNoSnapshot) {
    ArvoreTemporaria sys;
    // No class folder is a valid answer, a machine with no supplies, and so gives a snapshot with
    // an empty list.
    EXPECT_EQ(fontes(sys).informacao(), (InformacaoDeEnergia{{}, "AC Power"}));

    // A plain file where the folder should be cannot be listed. That must give no snapshot at all,
    // or a failed read would pass for a desktop on mains.
    sys.escrever("class/power_supply", "not a folder");
    EXPECT_EQ(fontes(sys).informacao(), std::nullopt);
}

TEST(FontesDeEnergiaLinux, EveryEventIsOneCallToEverySubscriber) {
    ArvoreTemporaria sys;
    auto d = std::make_shared<DisparadorDeEventos>();
    auto f = fontes(sys, d);
    int a = 0;
    int b = 0;
    EXPECT_TRUE(f.aoMudar([&] { ++a; }));
    EXPECT_TRUE(f.aoMudar([&] { ++b; }));
    // Nothing in the tree changes between the two events, yet each one reaches both subscribers:
    // events are neither merged nor compared with the last state.
    d->disparar();
    d->disparar();
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
}

TEST(FontesDeEnergiaLinux, NoEventStreamMeansNoChangeReports) {
    ArvoreTemporaria sys;
    auto d = std::make_shared<DisparadorDeEventos>();
    // Set before anyone subscribes, because aoMudar reports through its result whether the stream
    // could be started.
    d->disponivel = false;
    auto f = fontes(sys, d);
    int n = 0;
    EXPECT_FALSE(f.aoMudar([&] { ++n; }));
    // The second try must fail as well: a failed start must not be remembered as a running stream.
    EXPECT_FALSE(f.aoMudar([&] { ++n; }));
    // A refused subscriber must not be called later, even if the trigger fires.
    d->disparar();
    EXPECT_EQ(n, 0);
}
