// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "app/status/sensores.hpp"
#include "tests/support/sensores_na_memoria.hpp"

using namespace lumora;
using plataforma::AppAberto;
using plataforma::DescricaoDeFonte;
using plataforma::InformacaoDeEnergia;

namespace {

// In-memory power, displays and apps behind real Sensores. Tests set the public fields to decide
// what the next question reads, and call mudar on a source to send a report, which shows up in
// chamadas.
struct Bancada {
    std::shared_ptr<FontesDeEnergiaNaMemoria> energia = std::make_shared<FontesDeEnergiaNaMemoria>();
    std::shared_ptr<TelasNaMemoria> telas = std::make_shared<TelasNaMemoria>();
    std::shared_ptr<EspacoNaMemoria> espaco = std::make_shared<EspacoNaMemoria>();
    int chamadas = 0;
    std::unique_ptr<Sensores> sensores;

    Bancada() { criar(); }
    // Also called by tests that change a source in a way the sensors look at when they are built.
    // The new sensors are created before the old ones are destroyed, so both exist for a moment.
    void criar() {
        sensores = std::make_unique<Sensores>([this] { ++chamadas; }, energia, telas, espaco);
    }
    // Replaces the whole snapshot with one internal battery. The argument is the kind of power in
    // use, and nullopt stands for a snapshot that does not tell.
    void bateria(std::optional<std::string> fornece) {
        energia->info = InformacaoDeEnergia{{DescricaoDeFonte{{"Type", "InternalBattery"}}}, std::move(fornece)};
    }
};

// An empty optional stands for an app without an identifier, which is not the same as one whose
// identifier is an empty string.
AppAberto aberto(std::optional<std::string> id, std::int64_t pid) { return {std::move(id), "", "", true, pid}; }

}  // namespace

// Only the exact pair Type and InternalBattery counts. Missing descriptions, empty ones and other
// kinds are passed over without ending the search, so a battery in fourth place is still found.
TEST(Sensores, BatteryIsAnInternalBatteryTypeAmongTheDescriptions) {
    struct Caso {
        const char* nome;
        std::optional<InformacaoDeEnergia> info;
        bool esperado;
    };
    const DescricaoDeFonte bateria{{"Type", "InternalBattery"}};
    const std::vector<Caso> casos{
        {"no snapshot", std::nullopt, false},
        {"no sources", InformacaoDeEnergia{}, false},
        {"sources skipped before the battery",
         InformacaoDeEnergia{{std::nullopt, DescricaoDeFonte{}, DescricaoDeFonte{{"Name", "AC"}}, bateria}, "AC Power"},
         true},
        {"a UPS only", InformacaoDeEnergia{{DescricaoDeFonte{{"Type", "UPS"}}}, "AC Power"}, false},
        {"the type differs in case", InformacaoDeEnergia{{DescricaoDeFonte{{"Type", "internalbattery"}}}, "AC Power"},
         false},
        {"the word under another key", InformacaoDeEnergia{{DescricaoDeFonte{{"Kind", "InternalBattery"}}}, "AC Power"},
         false},
    };
    for (const auto& c : casos) {
        Bancada b;
        // Changing the snapshot after the sensors exist is enough, because each question reads the
        // source again.
        b.energia->info = c.info;
        EXPECT_EQ(b.sensores->temBateria(), c.esperado) << c.nome;
        // Without a display either, the built-in display rests on the battery alone.
        EXPECT_EQ(b.sensores->temTelaEmbutida(), c.esperado) << c.nome;
    }
}

// Two conditions must both hold: a battery among the sources and the exact text "AC Power". A
// desktop on mains fails the first, and a laptop with "ac power" fails the second.
TEST(Sensores, PowerAdapterOnlyWithABatteryAndExactlyACPower) {
    struct Caso {
        const char* nome;
        std::optional<InformacaoDeEnergia> info;
        bool tomada;
    };
    const DescricaoDeFonte bateria{{"Type", "InternalBattery"}};
    const std::vector<Caso> casos{
        {"battery, on the adapter", InformacaoDeEnergia{{bateria}, "AC Power"}, true},
        {"battery, on battery", InformacaoDeEnergia{{bateria}, "Battery Power"}, false},
        {"battery, on a UPS", InformacaoDeEnergia{{bateria}, "UPS Power"}, false},
        {"battery, type unknown", InformacaoDeEnergia{{bateria}, std::nullopt}, false},
        {"battery, type in other case", InformacaoDeEnergia{{bateria}, "ac power"}, false},
        {"desktop on mains", InformacaoDeEnergia{{}, "AC Power"}, false},
        {"no snapshot", std::nullopt, false},
    };
    for (const auto& c : casos) {
        Bancada b;
        b.energia->info = c.info;
        // Comparing the whole set also proves that no other situation slips in: there are no
        // displays here and no chosen apps.
        EXPECT_EQ(b.sensores->situacoes({}), c.tomada ? ConjuntoDeGatilhos{Gatilho::tomada} : ConjuntoDeGatilhos{})
            << c.nome;
    }
}

// The charge matters only while the battery is running down, so the same battery at 9 gives 9 on
// battery power and nothing on the adapter.
TEST(Sensores, TheChargeCountsOnlyOnBatteryPowerAndOnlyTheSystemsBatteries) {
    struct Caso {
        const char* nome;
        std::optional<InformacaoDeEnergia> info;
        std::optional<int> carga;
    };
    // The charge is text, as in the other descriptions, which lets one row pass a word that does
    // not parse as a number.
    const auto bateria = [](const char* carga) {
        return DescricaoDeFonte{{"Type", "InternalBattery"}, {"Current Capacity", carga}};
    };
    // Several batteries give the mean, rounded down: 10 and 31 add up to 41, and half of that is
    // 20. A battery without a charge is left out of the divisor too, so one blank and one at 12
    // give 12, not 6.
    const std::vector<Caso> casos{
        {"one battery on battery power", InformacaoDeEnergia{{bateria("9")}, "Battery Power"}, 9},
        {"on the adapter there is no charge to guard", InformacaoDeEnergia{{bateria("9")}, "AC Power"}, std::nullopt},
        {"two batteries: their mean", InformacaoDeEnergia{{bateria("10"), bateria("31")}, "Battery Power"}, 20},
        {"a UPS's charge is not the machine's",
         InformacaoDeEnergia{{DescricaoDeFonte{{"Type", "UPS"}, {"Current Capacity", "3"}}, bateria("40")}, "Battery Power"},
         40},
        {"a battery without a charge is skipped",
         InformacaoDeEnergia{{DescricaoDeFonte{{"Type", "InternalBattery"}}, bateria("12")}, "Battery Power"}, 12},
        {"no battery reports one", InformacaoDeEnergia{{DescricaoDeFonte{{"Type", "InternalBattery"}}}, "Battery Power"},
         std::nullopt},
        {"a charge that is no number", InformacaoDeEnergia{{bateria("muito")}, "Battery Power"}, std::nullopt},
        {"no snapshot", std::nullopt, std::nullopt},
    };
    for (const auto& c : casos) {
        Bancada b;
        b.energia->info = c.info;
        EXPECT_EQ(b.sensores->cargaNaBateria(), c.carga) << c.nome;
    }
}

TEST(Sensores, DisplaysAreTheFirstSixteenInOrderAndNoneOnFailure) {
    Bancada b;
    // Puts twenty displays online, from 100 down to 81. The descending order shows that the list
    // is cut, not sorted.
    for (std::uint32_t id = 100; id > 80; --id) b.telas->online.push_back(id);
    const auto lista = b.sensores->telas();
    ASSERT_EQ(lista.size(), 16u);
    EXPECT_EQ(lista.front(), 100u);
    // Sixteen entries counted down from 100 end at 85, so 84 to 81 are the ones dropped.
    EXPECT_EQ(lista.back(), 85u);

    // A result other than zero means the system call failed. The twenty displays are still in the
    // fixture, yet none may be returned.
    b.telas->codigo = 1000;
    EXPECT_TRUE(b.sensores->telas().empty());
    // The failure is still in force, so the panel is never seen, and with no battery to imply one
    // the answer is no.
    b.telas->embutidas = {100};
    EXPECT_FALSE(b.sensores->temTelaEmbutida());
}

// An external display is an online one that is not built in. It counts only when the machine has a
// panel or a battery, which is why two displays give monitor on an all-in-one but not on a
// desktop.
TEST(Sensores, MonitorNeedsABuiltInDisplayOrABatteryAndOneExternal) {
    struct Caso {
        const char* nome;
        bool bateria;
        std::vector<std::uint32_t> online;
        std::set<std::uint32_t> embutidas;
        bool temTelaEmbutida;
        bool monitor;
    };
    // With the lid closed, display 2 is the only one online and none is built in. The battery
    // alone makes temTelaEmbutida true and lets that display count as a monitor.
    const std::vector<Caso> casos{
        {"laptop, lid open, one external", true, {1, 2}, {1}, true, true},
        {"laptop, lid closed, external only", true, {2}, {}, true, true},
        {"laptop alone", true, {1}, {1}, true, false},
        {"all-in-one with an external", false, {1, 2}, {1}, true, true},
        {"all-in-one alone", false, {1}, {1}, true, false},
        {"desktop, two displays", false, {2, 3}, {}, false, false},
        {"desktop, no display", false, {}, {}, false, false},
    };
    for (const auto& c : casos) {
        Bancada b;
        // Battery power, not the adapter, so that only the display facts vary between rows.
        if (c.bateria) b.bateria("Battery Power");
        b.telas->online = c.online;
        b.telas->embutidas = c.embutidas;
        EXPECT_EQ(b.sensores->temTelaEmbutida(), c.temTelaEmbutida) << c.nome;
        EXPECT_EQ(b.sensores->situacoes({}).contem(Gatilho::monitor), c.monitor) << c.nome;
    }
}

TEST(Sensores, OpenAppIsTheFirstChosenInListOrder) {
    Bancada b;
    const AppEscolhido a{"org.exemplo.A", "A"};
    const AppEscolhido bb{"org.exemplo.B", "B"};
    // B comes before A here, so a search that followed the running apps would answer B to the
    // first question. The expected answer is A, the first in the chosen list.
    b.espaco->apps = {aberto("org.exemplo.B", 10), aberto("org.exemplo.A", 20), aberto(std::nullopt, 30)};
    EXPECT_EQ(b.sensores->appAberto({a, bb}), a);
    EXPECT_EQ(b.sensores->appAberto({bb, a}), bb);
    EXPECT_EQ(b.sensores->situacoes({a}), ConjuntoDeGatilhos{Gatilho::app});

    // The first choice is no longer running, so the search moves on to the second and does not
    // give up.
    b.espaco->apps = {aberto("org.exemplo.B", 10)};
    EXPECT_EQ(b.sensores->appAberto({a, bb}), bb);

    // An app without identifier matches nothing, not even a chosen app with an empty id.
    b.espaco->apps = {aberto(std::nullopt, 30)};
    EXPECT_EQ(b.sensores->appAberto({AppEscolhido{"", "sem id"}, a}), std::nullopt);
    // Exact text: another case is another app.
    b.espaco->apps = {aberto("org.exemplo.a", 10)};
    EXPECT_EQ(b.sensores->appAberto({a}), std::nullopt);

    b.espaco->apps = {aberto("org.exemplo.A", 20)};
    // With nothing chosen there is no answer, even though an app is running.
    EXPECT_EQ(b.sensores->appAberto({}), std::nullopt);
    EXPECT_FALSE(b.sensores->situacoes({}).contem(Gatilho::app));
}

// Power, display and app facts are gathered independently: finding one does not end the search for
// the others.
TEST(Sensores, SituationsReportEveryFactTogether) {
    Bancada b;
    b.bateria("AC Power");
    b.telas->online = {7, 9};
    b.telas->embutidas = {7};
    b.espaco->apps = {aberto("org.exemplo.A", 20)};
    EXPECT_EQ(b.sensores->situacoes({{"org.exemplo.A", "A"}}),
              (ConjuntoDeGatilhos{Gatilho::tomada, Gatilho::monitor, Gatilho::app}));
}

TEST(Sensores, EveryReportIsOneCallAndNoneAtCreation) {
    Bancada b;
    EXPECT_EQ(b.chamadas, 0);
    // The in-memory source offers change events unless a test turns them off, so a power watch
    // exists here.
    EXPECT_TRUE(b.sensores->temFonteDeEnergia());
    b.energia->mudar();
    b.energia->mudar();
    EXPECT_EQ(b.chamadas, 2);
    b.telas->mudar();
    EXPECT_EQ(b.chamadas, 3);
    // Power and display reports arrive from the start, but app reports need this call first. That
    // makes the total two, plus one, plus one.
    b.sensores->vigiarApps(true);
    b.espaco->mudar();
    EXPECT_EQ(b.chamadas, 4);
}

TEST(Sensores, NoReportReachesSensorsThatAreGone) {
    Bancada b;
    b.sensores->vigiarApps(true);
    // Destroying the sensors has to end the app observation and cut off the other two sources. The
    // callback captures the bench, and a late report would run through sensors that no longer
    // exist.
    b.sensores.reset();
    EXPECT_EQ(b.espaco->observacoes(), 0u);
    b.energia->mudar();
    b.telas->mudar();
    b.espaco->mudar();
    EXPECT_EQ(b.chamadas, 0);
}

TEST(Sensores, WithoutPowerChangeReportsThereIsNoPowerWatch) {
    Bancada b;
    b.energia->temEventos = false;
    // The constructor of the bench already built sensors with power events available, so they have
    // to be built again for the change to show.
    b.criar();
    EXPECT_FALSE(b.sensores->temFonteDeEnergia());
    b.bateria("AC Power");
    EXPECT_TRUE(b.sensores->situacoes({}).contem(Gatilho::tomada));  // the queries still read the system
}

TEST(Sensores, TheAppWatchCanBePausedAndResumed) {
    Bancada b;
    EXPECT_FALSE(b.sensores->vigiandoApps());  // nothing is scanned until apps are chosen
    EXPECT_EQ(b.espaco->observacoes(), 0u);
    b.sensores->vigiarApps(true);
    EXPECT_TRUE(b.sensores->vigiandoApps());
    EXPECT_EQ(b.espaco->observacoes(), 1u);

    b.sensores->vigiarApps(false);
    EXPECT_FALSE(b.sensores->vigiandoApps());
    EXPECT_EQ(b.espaco->observacoes(), 0u);
    b.espaco->mudar();
    EXPECT_EQ(b.chamadas, 0);
    // Pausing twice is harmless: there is no observation left to remove.
    b.sensores->vigiarApps(false);

    b.sensores->vigiarApps(true);
    // A second request to watch must not add a second observation, or one change would be reported
    // twice.
    b.sensores->vigiarApps(true);
    EXPECT_EQ(b.espaco->observacoes(), 1u);
    b.espaco->mudar();
    EXPECT_EQ(b.chamadas, 1);
    // Paused, the queries still answer.
    b.sensores->vigiarApps(false);
    b.espaco->apps = {aberto("org.exemplo.A", 20)};
    EXPECT_TRUE(b.sensores->appAberto({{"org.exemplo.A", "A"}}));
}

// Counts reads of the app source to pin down when the sensors reuse what they last saw. The
// counter sits in the fake, so it shows real reads and not the number of questions.
TEST(Sensores, WhileWatchedTheLastReportAnswersEveryQuestion) {
    Bancada b;
    const AppEscolhido a{"org.exemplo.A", "A"};
    b.espaco->apps = {aberto("org.exemplo.A", 20)};

    // Not watched: each question reads afresh; one without chosen apps reads nothing.
    EXPECT_FALSE(b.sensores->appAberto({}));
    EXPECT_EQ(b.espaco->leituras, 0);
    EXPECT_EQ(b.sensores->appAberto({a}), a);
    EXPECT_TRUE(b.sensores->situacoes({a}).contem(Gatilho::app));
    // Two reads for two questions, one from appAberto and one from situacoes. The earlier question
    // with an empty list added none.
    EXPECT_EQ(b.espaco->leituras, 2);

    // Watched: one read for the first question, then only the watch's reports.
    b.sensores->vigiarApps(true);
    // Set back to zero after the watch begins, so that only reads made by the questions and
    // reports below are counted.
    b.espaco->leituras = 0;
    EXPECT_EQ(b.sensores->appAberto({a}), a);
    EXPECT_EQ(b.sensores->appAberto({a}), a);
    EXPECT_EQ(b.espaco->leituras, 1);
    // Changes the source without a report, so that the remembered list and the real one differ on
    // purpose.
    b.espaco->apps = {};
    EXPECT_EQ(b.sensores->appAberto({a}), a);  // no report yet: what was last seen
    b.espaco->mudar();
    // The report itself does the second read. The two questions that follow use its result, which
    // is why the count is still 2 after them.
    EXPECT_EQ(b.espaco->leituras, 2);
    EXPECT_EQ(b.sensores->appAberto({a}), std::nullopt);
    EXPECT_FALSE(b.sensores->situacoes({a}).contem(Gatilho::app));
    EXPECT_EQ(b.espaco->leituras, 2);

    // Paused, what was seen is forgotten: the next question reads afresh.
    b.sensores->vigiarApps(false);
    b.espaco->apps = {aberto("org.exemplo.A", 21)};
    EXPECT_EQ(b.sensores->appAberto({a}), a);
    // The third read shows that pausing dropped the remembered list. Had it been kept, the answer
    // would still be the empty one from the last report.
    EXPECT_EQ(b.espaco->leituras, 3);
}
