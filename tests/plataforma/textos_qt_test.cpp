// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <string>
#include <vector>

#include "core/aviso.hpp"
#include "core/tempo_texto.hpp"
#include "plataforma/hora_curta_qt.hpp"
#include "plataforma/textos_qt.hpp"

using lumora::Aviso;
using lumora::Gatilho;
using lumora::Modo;
using plataforma::HoraCurtaQt;
using plataforma::TextosQt;
namespace TempoTexto = lumora::TempoTexto;

namespace {

// Checks the texts and the short times that Qt provides, from the table up to whole sentences. The
// translation source is first compared, message by message, with the compiled table that these
// English texts are loaded from, once and on first use. The same texts then go into TempoTexto and
// Aviso, beside a set without a table, to check the sentences as the user reads them. The last
// tests take HoraCurtaQt through locales, time zones and format strings.
const TextosQt& ingles() {
    static const TextosQt t(NEMBRA_QM_INGLES, QLocale(QLocale::English, QLocale::UnitedStates));
    return t;
}

// The source text is also the key by which a translation is looked up.
struct Mensagem {
    QString fonte;
    QString traducao;
};

// Reads the messages in file order: a source element opens a message and the translation after it
// fills in the last one opened. A message with no translation keeps an empty one, which the tests
// then report.
std::vector<Mensagem> mensagensDoTs() {
    QFile arquivo(QStringLiteral(NEMBRA_TS_INGLES));
    EXPECT_TRUE(arquivo.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&arquivo);
    std::vector<Mensagem> mensagens;
    int contextos = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.name() == u"context") ++contextos;
        if (xml.name() == u"source") mensagens.push_back({xml.readElementText(), {}});
        if (xml.name() == u"translation" && !mensagens.empty()) {
            // Qt's tools put this attribute on translations that are unfinished or no longer used,
            // so a finished message has none.
            EXPECT_FALSE(xml.attributes().hasAttribute(QStringLiteral("type"))) << mensagens.back().fonte.toStdString();
            mensagens.back().traducao = xml.readElementText();
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // Texts are looked up by key alone, which could not tell apart the same source in two
    // contexts.
    EXPECT_EQ(contextos, 1);
    return mensagens;
}

// "%lld" and "%@" in order, with "%N$" positions put back in their place.
std::vector<QString> marcadores(const QString& texto) {
    // The first group is the optional position and the second is the type.
    static const QRegularExpression re(QStringLiteral(R"(%(?:(\d+)\$)?(lld|@))"));
    std::vector<std::pair<int, QString>> achados;
    int seguinte = 0;
    for (auto it = re.globalMatch(texto); it.hasNext();) {
        const auto m = it.next();
        // Positions count from 1 in the text and from 0 here. "%2$@ %1$lld" gives (1, "@") and (0,
        // "lld"), which sort to the same list as "%lld %@", so a translation may change the order
        // of its words but not the arguments it takes.
        const int posicao = m.captured(1).isEmpty() ? seguinte++ : m.captured(1).toInt() - 1;
        achados.emplace_back(posicao, m.captured(2));
    }
    std::sort(achados.begin(), achados.end());
    std::vector<QString> tipos;
    for (const auto& [p, t] : achados) tipos.push_back(t);
    return tipos;
}

}  // namespace

TEST(TextosQt, EveryEnglishTranslationIsThereWithTheSamePlaceholders) {
    const auto mensagens = mensagensDoTs();
    ASSERT_FALSE(mensagens.empty());
    for (const auto& m : mensagens) {
        const std::string fonte = m.fonte.toStdString();
        EXPECT_FALSE(m.traducao.isEmpty()) << fonte;
        EXPECT_EQ(marcadores(m.traducao), marcadores(m.fonte)) << fonte;
        // Compares the compiled table with its source, so a table built from an older source fails
        // here.
        EXPECT_EQ(ingles().texto(fonte), m.traducao.toStdString()) << fonte;
    }
}

// lrelease warns about a source listed twice and keeps one of them: a later edit of the other
// would silently not count.
TEST(TextosQt, EverySourceIsListedOnce) {
    const auto mensagens = mensagensDoTs();
    ASSERT_FALSE(mensagens.empty());
    std::vector<QString> repetidas;
    for (size_t i = 0; i < mensagens.size(); ++i)
        for (size_t j = i + 1; j < mensagens.size(); ++j)
            if (mensagens[i].fonte == mensagens[j].fonte) repetidas.push_back(mensagens[i].fonte);
    EXPECT_TRUE(repetidas.empty()) << QStringList(repetidas.begin(), repetidas.end()).join(" | ").toStdString();
}

TEST(TextosQt, WithoutATableKeysStandForThemselves) {
    // The keys are the Portuguese texts themselves, which is why this set reads correctly with no
    // table at all.
    const TextosQt semTabela(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_FALSE(semTabela.temTabela());
    EXPECT_EQ(TempoTexto::faltam(5400, semTabela), "Faltam 1 h 30 min");
    EXPECT_EQ(Aviso::tempoAcabou(900).corpo(Modo::telaAcesa, std::nullopt, semTabela), "O tempo de 15 min acabou.");
    EXPECT_EQ(Aviso::tempoAcabou(29).corpo(Modo::telaAcesa, std::nullopt, semTabela), "O tempo de 29 s acabou.");
    EXPECT_EQ(Aviso::tempoAcabou(90).corpo(Modo::telaAcesa, std::nullopt, semTabela), "O tempo de 1 min 30 s acabou.");
    // The grouping of digits comes from the locale, not from the table.
    EXPECT_EQ(semTabela.inteiro(1234567), "1.234.567");

    // A table that cannot be loaded is the same as none: the object still works and gives the keys
    // back.
    const TextosQt estragado("/nao/existe/Localizable.qm", QLocale(QLocale::English));
    EXPECT_FALSE(estragado.temTabela());
    EXPECT_EQ(estragado.texto("Nembra: ligado"), "Nembra: ligado");
    EXPECT_TRUE(ingles().temTabela());
}

TEST(TextosQt, TextsWithTheEnglishTable) {
    struct Caso {
        std::string obtido;
        const char* esperado;
    };
    const TextosQt& t = ingles();
    // The remaining time is rounded up to whole minutes: 700 s is 11 min 40 s and reads "12m",
    // while 40 s, under a minute, stays in seconds. A session's length is exact instead, so 90 s
    // reads "1 min 30 s". In the short form the minutes keep two digits after the hour: 3720 s is
    // 62 minutes, or "1h02".
    const Caso casos[] = {
        {TempoTexto::curto(3720, t), "1h02"},
        {TempoTexto::curto(700, t), "12m"},
        {TempoTexto::curto(40, t), "40s"},
        {TempoTexto::faltam(5400, t), "1 h 30 min left"},
        {TempoTexto::faltam(700, t), "12 min left"},
        {TempoTexto::faltam(1, t), "1 s left"},
        {TempoTexto::duracao(5400, t), "1 h 30 min"},
        {TempoTexto::duracao(7200, t), "2 h"},
        {TempoTexto::duracao(900, t), "15 min"},
        {Aviso::ligou(Gatilho::app).titulo(t), "Nembra: on"},
        {Aviso::tempoAcabou(900).titulo(t), "Nembra: off"},
        {Aviso::bateriaBaixa(9).titulo(t), "Nembra: off — battery at 9%"},
        {Aviso::ligou(Gatilho::comando).corpo(Modo::telaAcesa, std::nullopt, t),
         "A command started, so the screen will stay on."},
        {Aviso::ligou(Gatilho::app).corpo(Modo::macLigado, "Notas", t), "Notas was opened, so the Mac will stay awake."},
        {Aviso::ligou(Gatilho::tomada).corpo(Modo::telaAcesa, std::nullopt, t),
         "The charger was connected, so the screen will stay on."},
        {Aviso::desligou(Gatilho::app).corpo(Modo::telaAcesa, std::nullopt, t), "The chosen apps were closed."},
        {Aviso::tempoAcabou(900).corpo(Modo::telaAcesa, std::nullopt, t), "Your 15 min session has ended."},
        // Sessions the command line makes: under a minute, and not whole minutes.
        {Aviso::tempoAcabou(29).corpo(Modo::telaAcesa, std::nullopt, t), "Your 29 s session has ended."},
        {Aviso::tempoAcabou(90).corpo(Modo::telaAcesa, std::nullopt, t), "Your 1 min 30 s session has ended."},
        // Whole numbers are written the English way; the two-digit minutes stay as they are.
        {TempoTexto::curto(3600.0 * 1234 + 60, t), "1,234h01"},
    };
    for (const auto& c : casos) EXPECT_EQ(c.obtido, c.esperado);
}

TEST(HoraCurtaQt, ShortTimeInTwoLocalesAndTwoZones) {
    const QTimeZone saoPaulo("America/Sao_Paulo");
    const QTimeZone toquio("Asia/Tokyo");
    ASSERT_TRUE(saoPaulo.isValid());
    ASSERT_TRUE(toquio.isValid());
    const QLocale eua(QLocale::English, QLocale::UnitedStates);
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    // São Paulo is three hours behind UTC and Tokyo nine ahead, so the same instant falls at 19:13
    // in one and at 07:13 of the next day in the other. The fraction must be cut, not rounded: the
    // instant used further down, 22:13:59.999 UTC, would otherwise move on to 22:14.
    const double instante = 1700000000.9;  // 2023-11-14 22:13:20.9 UTC

    EXPECT_EQ(HoraCurtaQt(eua, saoPaulo).formatar(instante), "7:13 PM");
    EXPECT_EQ(HoraCurtaQt(brasil, saoPaulo).formatar(instante), "19:13");
    EXPECT_EQ(HoraCurtaQt(eua, toquio).formatar(instante), "7:13 AM");
    EXPECT_EQ(HoraCurtaQt(brasil, toquio).formatar(instante), "07:13");
    // The last second of a minute stays in that minute.
    EXPECT_EQ(HoraCurtaQt(brasil, saoPaulo).formatar(1700000039.999), "19:13");

    const TextosQt semTabela(brasil);
    EXPECT_EQ(TempoTexto::ate(instante, semTabela, HoraCurtaQt(brasil, saoPaulo)), "Acordado até 19:13");
    EXPECT_EQ(TempoTexto::ate(instante, ingles(), HoraCurtaQt(eua, toquio)), "Awake until 7:13 AM");
}

TEST(HoraCurtaQt, HoursAndMinutesInEveryLocale) {
    const QTimeZone saoPaulo("America/Sao_Paulo");
    // The seconds, 47, differ from both the hour and the minutes, so a "47" in the result can only
    // be the seconds.
    const double instante = 1700000027.0;  // 19:13:47 in São Paulo

    // The C locale (LANG=C, C.UTF-8, POSIX) writes seconds in its short format.
    for (const QLocale& local : {QLocale::c(), QLocale(QStringLiteral("C")), QLocale(QStringLiteral("POSIX"))}) {
        SCOPED_TRACE(local.name().toStdString());
        EXPECT_EQ(HoraCurtaQt(local, saoPaulo).formatar(instante), "19:13");
    }
    // No locale Qt knows shows the seconds.
    int vistos = 0;
    for (const QLocale& local : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString hora = QString::fromStdString(HoraCurtaQt(local, saoPaulo).formatar(instante));
        // Such a locale would write neither "13" nor "47" in these digits, so the check below
        // would pass without having checked anything.
        if (!hora.contains(QStringLiteral("13"))) continue;  // digits of another script
        ++vistos;
        EXPECT_FALSE(hora.contains(QStringLiteral("47"))) << local.name().toStdString() << " " << hora.toStdString();
    }
    // Guards the filter above: if it skipped nearly every locale, the loop would pass having
    // looked at almost none.
    EXPECT_GT(vistos, 100);
}

TEST(HoraCurtaQt, FormatsLoseTheirSecondsAndKeepTheRest) {
    // The seconds go together with the separator next to them: the one before, or the one after
    // when they come first, as in "ss:HH:mm". Fractions of a second go as well. Text in quotes is
    // literal and stays, even when it reads 'ss'; so the last case loses its ss field but keeps
    // the quoted word after it.
    const std::pair<const char*, const char*> casos[] = {
        {"HH:mm:ss", "HH:mm"},
        {"h:mm:ss AP", "h:mm AP"},
        {"HH.mm.ss.zzz", "HH.mm"},
        {"ss:HH:mm", "HH:mm"},
        {"HH'h'mm", "HH'h'mm"},
        {"HH:mm 'ss' ap", "HH:mm 'ss' ap"},
        {"h:mm AP", "h:mm AP"},
        {"H 'ч' mm 'мин' ss 'сек'", "H 'ч' mm 'мин' 'сек'"},
    };
    for (const auto& [formato, esperado] : casos) {
        EXPECT_EQ(HoraCurtaQt::semSegundos(QString::fromUtf8(formato)).toStdString(), esperado) << formato;
    }
}

TEST(HoraCurtaQt, TheCurrentZoneIsFollowedWhileTheAppRuns) {
    const QByteArray antes = qgetenv("TZ");
    // Kept apart from the value, since qgetenv gives the same empty result for a variable that is
    // unset and one that is empty.
    const bool havia = qEnvironmentVariableIsSet("TZ");
    const double instante = 1700000000.9;  // 2023-11-14 22:13:20.9 UTC
    // Made with no zone, and before TZ changes, so both results are right only if the zone is
    // looked up at each formatar.
    const HoraCurtaQt hora(QLocale(QLocale::Portuguese, QLocale::Brazil));

    qputenv("TZ", "America/Sao_Paulo");
    const std::string emSaoPaulo = hora.formatar(instante);
    qputenv("TZ", "Asia/Tokyo");
    const std::string emToquio = hora.formatar(instante);
    // TZ belongs to the whole process, so it is put back for the tests that follow; the two
    // results are already held as strings.
    if (havia) {
        qputenv("TZ", antes);
    } else {
        qunsetenv("TZ");
    }
    EXPECT_EQ(emSaoPaulo, "19:13");
    EXPECT_EQ(emToquio, "07:13");
}
