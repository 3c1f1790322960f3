// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/aviso.hpp"
#include "core/formato.hpp"
#include "core/tempo_texto.hpp"

using namespace lumora;

namespace {

// No translations: every key shows as it is, whole numbers in plain digits.
class SemTabela : public Localizacao {
public:
    std::string texto(std::string_view chave) const override { return std::string(chave); }
    std::string inteiro(long long n) const override { return std::to_string(n); }
};

// A table with a few translations and a locale that marks its numbers, so that a test sees
// which values went through the locale.
class TabelaMarcada : public Localizacao {
public:
    using Traducoes = std::map<std::string, std::string, std::less<>>;
    // With an empty table the keys show untranslated, but numbers are still marked.
    TabelaMarcada() = default;
    explicit TabelaMarcada(Traducoes traducoes) : traducoes_(std::move(traducoes)) {}
    std::string texto(std::string_view chave) const override {
        // The map's std::less<> allows a lookup by string_view without building a string first. A
        // key with no entry is returned as it is.
        const auto it = traducoes_.find(chave);
        return it == traducoes_.end() ? std::string(chave) : it->second;
    }
    std::string inteiro(long long n) const override {
        std::string marcado(1, '<');
        marcado += std::to_string(n);
        marcado += '>';
        return marcado;
    }

private:
    Traducoes traducoes_;
};

// Prints the instant itself, cut to whole seconds, so the expected texts do not depend on the time
// zone or clock style of the machine.
class HoraFixa : public HoraCurta {
public:
    std::string formatar(double instante) const override {
        std::string texto = "hora de ";
        texto += std::to_string(static_cast<long long>(instante));
        return texto;
    }
};

const SemTabela semTabela;

}  // namespace

// Numbers are written by the locale and show as <n>; texts are put in untouched.
TEST(Formato, FillsInOrderAndByPosition) {
    const TabelaMarcada t;
    EXPECT_EQ(formatar("%lld h %@ min", {1, "05"}, t), "<1> h 05 min");
    EXPECT_EQ(formatar("%2$@ then %1$lld", {7, "x"}, t), "x then <7>");
    // A plain %@ keeps its own count, which positional ones do not advance: after two uses of %1$@
    // it still takes the first value.
    EXPECT_EQ(formatar("%1$@, %1$@ and %@", {"a", "b"}, t), "a, a and a");
    EXPECT_EQ(formatar("100%% of %d", {3}, t), "100% of <3>");
    EXPECT_EQ(formatar("%@ %@", {"only"}, t), "only %@");          // nothing left for the second
    // What cannot be filled stays as written: position 3 with one value given, position 0, an
    // unknown letter, a width and a lone percent sign at the end.
    EXPECT_EQ(formatar("%3$@ %0$@ %q %5d %", {"a"}, t), "%3$@ %0$@ %q %5d %");
    EXPECT_EQ(formatar("%lld", {"text"}, t), "text");  // a value keeps its own kind
    EXPECT_EQ(formatar("São %@", {"Paulo"}, t), "São Paulo");
    // The key is looked up first and the translation is then filled, so the text around the number
    // may change freely.
    EXPECT_EQ(localizado(TabelaMarcada(TabelaMarcada::Traducoes{{"Faltam %lld s", "%lld s left"}}), "Faltam %lld s", {4}), "<4> s left");
}

// Time is rounded up, first to seconds and, from a minute on, to whole minutes: 59.5 becomes 60 s
// and so 1 min, 61 becomes 2 min, and 3599 becomes 60 min, which is 1 h. Seconds are therefore
// zero as soon as there is a minute. Negative times count as zero, and hours run past 24.
TEST(TempoTexto, Partes) {
    struct Caso {
        double segundos;
        TempoTexto::Partes esperado;
    };
    const Caso casos[] = {
        {0, {0, 0, 0}},      {0.2, {0, 0, 1}},   {59, {0, 0, 59}},      {59.5, {0, 1, 0}},
        {60, {0, 1, 0}},     {61, {0, 2, 0}},    {3599, {1, 0, 0}},     {3600, {1, 0, 0}},
        {3601, {1, 1, 0}},   {-5, {0, 0, 0}},    {-0.5, {0, 0, 0}},     {7199, {2, 0, 0}},
        {90000, {25, 0, 0}},
    };
    for (const auto& c : casos) EXPECT_EQ(TempoTexto::partes(c.segundos), c.esperado) << c.segundos;
}

TEST(TempoTexto, TextsWithoutTranslations) {
    struct Caso {
        // The three functions share one signature, so a single table can hold rows for all of
        // them.
        std::string (*funcao)(double, const Localizacao&);
        double segundos;
        const char* esperado;
    };
    // curto and faltam tell the time left, rounded up and held at zero: 700 s is 11.67 min and
    // shows as 12. duracao tells a length and keeps the seconds below an hour, so 89 is "1 min 29
    // s" and 3599 is "59 min 59 s". From an hour on it shows minutes at the finest, and 3630
    // becomes "1 h 1 min". It does not stop at zero: -5400 carries the sign on both parts.
    const Caso casos[] = {
        {TempoTexto::curto, 0, "0s"},
        {TempoTexto::curto, 0.2, "1s"},
        {TempoTexto::curto, 40, "40s"},
        {TempoTexto::curto, 59, "59s"},
        {TempoTexto::curto, 59.5, "1min"},
        {TempoTexto::curto, 61, "2min"},
        {TempoTexto::curto, 700, "12min"},
        {TempoTexto::curto, 3599, "1h00"},
        {TempoTexto::curto, 3720, "1h02"},
        {TempoTexto::curto, 3900, "1h05"},
        {TempoTexto::curto, 40000, "11h07"},
        {TempoTexto::curto, -5, "0s"},
        {TempoTexto::faltam, 3600, "Faltam 1 h 00 min"},
        {TempoTexto::faltam, 5400, "Faltam 1 h 30 min"},
        {TempoTexto::faltam, 7199, "Faltam 2 h 00 min"},
        {TempoTexto::faltam, 700, "Faltam 12 min"},
        {TempoTexto::faltam, 40, "Faltam 40 s"},
        {TempoTexto::faltam, 1, "Faltam 1 s"},
        {TempoTexto::faltam, -1, "Faltam 0 s"},
        {TempoTexto::duracao, 89, "1 min 29 s"},
        {TempoTexto::duracao, 90, "1 min 30 s"},
        {TempoTexto::duracao, 30, "30 s"},
        {TempoTexto::duracao, 29, "29 s"},
        {TempoTexto::duracao, 1, "1 s"},
        {TempoTexto::duracao, 59.6, "1 min"},
        {TempoTexto::duracao, 120, "2 min"},
        {TempoTexto::duracao, 3599, "59 min 59 s"},
        {TempoTexto::duracao, 3630, "1 h 1 min"},
        {TempoTexto::duracao, 900, "15 min"},
        {TempoTexto::duracao, 1800, "30 min"},
        {TempoTexto::duracao, 3600, "1 h"},
        {TempoTexto::duracao, 5400, "1 h 30 min"},
        {TempoTexto::duracao, 7200, "2 h"},
        {TempoTexto::duracao, -5400, "-1 h -30 min"},
        {TempoTexto::duracao, -30, "-30 s"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.funcao(c.segundos, semTabela), c.esperado) << c.segundos;
}

// Rounded up like the label and the sentence: the badge never shows less time than they do
// (7,140 s is "1h59" and "Faltam 1 h 59 min", so "2h", not the "1h" of 3,600 s).
TEST(TempoTexto, TheBadgeIsAtMostThreeCharactersRoundedUp) {
    struct Caso {
        double segundos;
        const char* esperado;
    };
    // Below a minute the badge shows seconds, below an hour bare minutes, then hours. The rounding
    // goes through minutes first: 3601 s is 61 min and so "2h", while 3599 s is 60 min and so
    // "1h". The hours stop at 99 to keep the width, as 1e9 shows.
    const Caso casos[] = {
        {1800, "30"}, {1799.2, "30"}, {61, "2"}, {60, "1"}, {59, "59s"}, {0.2, "1s"},
        {0, "0s"},    {-5, "0s"},     {3599, "1h"}, {3600, "1h"}, {3601, "2h"}, {3660, "2h"},
        {3900, "2h"}, {7140, "2h"},   {7199, "2h"}, {7200, "2h"}, {7201, "3h"}, {40000, "12h"},
        {356400, "99h"}, {1e9, "99h"},
    };
    for (const auto& c : casos) EXPECT_EQ(TempoTexto::selo(c.segundos), c.esperado) << c.segundos;
}

TEST(TempoTexto, TranslationsAndLocaleNumbers) {
    // The keys are the Portuguese formats themselves. A translation may number its values to place
    // them in another order.
    const TabelaMarcada t(TabelaMarcada::Traducoes{{"%lldh%@", "%lldh%@"},
                           {"Faltam %lld h %@ min", "%1$lld hr %2$@ min left"},
                           {"%lld h %lld min", "%lld h %lld m"},
                           {"Acordado até %@", "Awake until %@"}});
    // The two-digit minutes are a text: they never go through the locale's number writing.
    EXPECT_EQ(TempoTexto::curto(3720, t), "<1>h02");
    // This table has no entry for the minutes format, so the key itself is filled, still with the
    // locale's number.
    EXPECT_EQ(TempoTexto::curto(700, t), "<12>min");
    EXPECT_EQ(TempoTexto::faltam(5400, t), "<1> hr 30 min left");
    // Here the minutes are a number and go through the locale, unlike the padded 30 that faltam
    // passes as text.
    EXPECT_EQ(TempoTexto::duracao(5400, t), "<1> h <30> m");
    // ate takes an instant and not a length; the HoraCurta passed in turns it into a time of day.
    EXPECT_EQ(TempoTexto::ate(1700000000, t, HoraFixa()), "Awake until hora de 1700000000");
    EXPECT_EQ(TempoTexto::ate(5, semTabela, HoraFixa()), "Acordado até hora de 5");
}

// The button to turn off belongs to ligou alone. The other three kinds report that nothing is
// being kept awake any more, so there is nothing left to turn off.
TEST(Aviso, TitlesAndTheOffButton) {
    EXPECT_EQ(Aviso::ligou(Gatilho::app).titulo(semTabela), "Nembra: ligado");
    EXPECT_EQ(Aviso::desligou(Gatilho::tomada).titulo(semTabela), "Nembra: desligado");
    EXPECT_EQ(Aviso::tempoAcabou(900).titulo(semTabela), "Nembra: desligado");
    EXPECT_EQ(Aviso::bateriaBaixa(9).titulo(semTabela), "Nembra: desligado — bateria em 9%");
    EXPECT_FALSE(Aviso::bateriaBaixa(9).temBotaoDesligar());
    EXPECT_TRUE(Aviso::ligou(Gatilho::comando).temBotaoDesligar());
    EXPECT_TRUE(Aviso::ligou(Gatilho::monitor).temBotaoDesligar());
    EXPECT_FALSE(Aviso::desligou(Gatilho::monitor).temBotaoDesligar());
    EXPECT_FALSE(Aviso::tempoAcabou(60).temBotaoDesligar());
}

TEST(Aviso, BodiesByNoticeModeAndName) {
    using N = std::optional<std::string>;
    struct Caso {
        Aviso aviso;
        Modo modo;
        // Used by the app notices alone; the rows for other kinds pass a name to show that it is
        // ignored. Without a name the app notices switch to a general wording.
        N nome;
        const char* esperado;
    };
    // The mode decides the ending of the ligou bodies, screen or Mac. The desligou rows for tomada
    // expect the same text in both modes.
    const Caso casos[] = {
        {Aviso::ligou(Gatilho::tomada), Modo::telaAcesa, "Notas", "O carregador foi conectado, a tela vai ficar acesa."},
        {Aviso::ligou(Gatilho::tomada), Modo::macLigado, N(), "O carregador foi conectado, o Mac vai ficar ligado."},
        {Aviso::ligou(Gatilho::monitor), Modo::telaAcesa, N(), "Um monitor externo foi conectado, a tela vai ficar acesa."},
        {Aviso::ligou(Gatilho::monitor), Modo::macLigado, "X", "Um monitor externo foi conectado, o Mac vai ficar ligado."},
        {Aviso::ligou(Gatilho::app), Modo::telaAcesa, "Notas", "O app Notas foi aberto, a tela vai ficar acesa."},
        {Aviso::ligou(Gatilho::app), Modo::macLigado, "Notas", "O app Notas foi aberto, o Mac vai ficar ligado."},
        {Aviso::ligou(Gatilho::app), Modo::macLigado, "", "O app  foi aberto, o Mac vai ficar ligado."},
        {Aviso::ligou(Gatilho::app), Modo::telaAcesa, N(), "Um app escolhido foi aberto, a tela vai ficar acesa."},
        {Aviso::ligou(Gatilho::app), Modo::macLigado, N(), "Um app escolhido foi aberto, o Mac vai ficar ligado."},
        {Aviso::desligou(Gatilho::tomada), Modo::telaAcesa, N(), "O carregador foi desconectado."},
        {Aviso::desligou(Gatilho::tomada), Modo::macLigado, "Notas", "O carregador foi desconectado."},
        {Aviso::desligou(Gatilho::monitor), Modo::macLigado, N(), "O monitor externo foi desconectado."},
        {Aviso::desligou(Gatilho::app), Modo::telaAcesa, "Notas", "O app Notas foi fechado."},
        {Aviso::desligou(Gatilho::app), Modo::macLigado, N(), "Os apps escolhidos foram fechados."},
        {Aviso::tempoAcabou(900), Modo::telaAcesa, "Notas", "O tempo de 15 min acabou."},
        {Aviso::tempoAcabou(5400), Modo::macLigado, N(), "O tempo de 1 h 30 min acabou."},
        {Aviso::ligou(Gatilho::comando), Modo::telaAcesa, "Notas", "Um comando começou a rodar, a tela vai ficar acesa."},
        {Aviso::ligou(Gatilho::comando), Modo::macLigado, N(), "Um comando começou a rodar, o Mac vai ficar ligado."},
        {Aviso::desligou(Gatilho::comando), Modo::telaAcesa, N(), "O comando terminou."},
        {Aviso::bateriaBaixa(9), Modo::macLigado, "Notas", "Nada vai manter o Mac acordado até o carregador voltar."},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.aviso.corpo(c.modo, c.nome, semTabela), c.esperado) << c.aviso.texto();
    }

    // The session length inside the body comes from the same table.
    const TabelaMarcada t(TabelaMarcada::Traducoes{{"O tempo de %@ acabou.", "Your %@ session is over."}, {"%lld h", "%lld hr"}});
    // Two lookups are nested: 7200 s first becomes "<2> hr" through the hour format, then goes
    // into the sentence as a text, so its number is marked once.
    EXPECT_EQ(Aviso::tempoAcabou(7200).corpo(Modo::telaAcesa, std::nullopt, t), "Your <2> hr session is over.");
}
