// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up crash-report check over fixture folders.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "plataforma/linux/preferencias/defaults_plist.hpp"

#include "sorvkit/diario.hpp"
#include "tests/sorvkit/suporte_dubles.hpp"
#include "tests/support/diario_capturado.hpp"

namespace fs = std::filesystem;
namespace S = sorvkit::Suporte;
using lumora::Data;
using lumora::Valor;

namespace {

// The first line of a report as one JSON object, without a line feed, so callers add their own.
// The tests below depend on bug_type being the string "309".
constexpr const char* cabecalho = R"({"bug_type":"309","app_name":"Nembra","timestamp":"2024-05-01 12:00:00.00 +0000"})";

// Gives each test an empty temporary folder as the reports folder, in-memory defaults without the
// key, and a captured log. Reports are real files read by the Linux folder reader; alerts, mail
// and clock are doubles.
class SuporteQuedas : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pasta = fs::path(dir.path().toStdString());
        c.contexto.pastaDeRelatorios = pasta;
    }
    // A posted alert holds the context: it must not outlive the test.
    void TearDown() override { QCoreApplication::processEvents(); }

    // A file with its modification time.
    fs::path arquivo(const std::string& nome, const std::string& conteudo, double modificado) {
        const fs::path p = pasta / nome;
        // The temporary stream closes at the end of this statement. A write flushed after
        // utimensat would replace the modification time set there.
        std::ofstream(p, std::ios::binary) << conteudo;
        timespec t[2];
        // Splits the time into whole seconds and nanoseconds: a fraction of .5 becomes 500,000,000
        // ns. The access time gets the same value.
        t[0].tv_sec = t[1].tv_sec = static_cast<time_t>(modificado);
        t[0].tv_nsec = t[1].tv_nsec = static_cast<long>((modificado - static_cast<double>(t[0].tv_sec)) * 1e9);
        EXPECT_EQ(::utimensat(AT_FDCWD, p.c_str(), t, 0), 0);
        return p;
    }
    fs::path relatorio(const std::string& nome, double modificado) {
        return arquivo(nome, std::string(cabecalho) + "\nBacktrace:\n...\n", modificado);
    }

    std::vector<fs::path> achados(double depoisDe) {
        return S::relatoriosDeErro(pasta, "Nembra", Data{depoisDe}, c.pastas);
    }

    QTemporaryDir dir;
    fs::path pasta;
    ContextoDeTeste c;
    lumora::DefaultsNaMemoria defaults;
    DiarioCapturado diario;
    const double visto = 1'700'000'000 - 3600;  // the last check, an hour before this start
};

}  // namespace

TEST_F(SuporteQuedas, WhichFilesCountAsThisAppsReports) {
    // Well inside the accepted dates, so the files below that use it and are refused are refused
    // for their name, kind or content. Two others carry older dates on purpose.
    const double novo = visto + 60;
    const fs::path bom = relatorio("Nembra-2024-05-01-120000.ips", novo);
    relatorio("Nembra-a2024.ips", novo);                 // a letter after the dash
    relatorio("Nembra-2024-05-01-120000.crash", novo);   // another extension
    relatorio("Nembra-2024.ips.bak", novo);
    relatorio("NembraHelper-2024.ips", novo);            // a longer executable name
    relatorio("Nembra-Helper-2024.ips", novo);           // the dash, then another word
    relatorio("Nembra.ips", novo);
    relatorio("Nembra-.ips", novo);
    relatorio(".Nembra-2024.ips", novo);                 // hidden
    relatorio("Nembra-2024-antigo.ips", visto - 1);      // older than the last check
    relatorio("Nembra-2024-igual.ips", visto);           // exactly at the last check
    // The header must be an object whose bug_type is the string "309": another code, the number
    // 309, a missing field and an enclosing array each disqualify the file.
    arquivo("Nembra-2024-outro-tipo.ips", R"({"bug_type":"298"})" "\n", novo);
    arquivo("Nembra-2024-numero.ips", R"({"bug_type":309})" "\n", novo);
    arquivo("Nembra-2024-sem-tipo.ips", R"({"app_name":"Nembra"})" "\n", novo);
    arquivo("Nembra-2024-lista.ips", R"([{"bug_type":"309"}])" "\n", novo);
    // The first line with text decides: the valid header on the second line does not rescue this
    // file.
    arquivo("Nembra-2024-lixo.ips", "not json\n" + std::string(cabecalho) + "\n", novo);
    arquivo("Nembra-2024-vazio.ips", "", novo);
    arquivo("Nembra-2024-so-linhas.ips", "\n\n\n", novo);
    // A first line longer than what is read cannot be parsed.
    arquivo("Nembra-2024-longo.ips",
            R"({"bug_type":"309","app_name":")" + std::string(4100, 'x') + "\"}\n", novo);
    // The null time argument below sets the current time, so the folder's name and date would both
    // qualify and its being a directory is what keeps it out.
    fs::create_directory(pasta / "Nembra-2024-pasta.ips");
    ::utimensat(AT_FDCWD, (pasta / "Nembra-2024-pasta.ips").c_str(), nullptr, 0);

    EXPECT_EQ(achados(visto), std::vector<fs::path>{bom});

    // Empty lines before the header, and a header without a final line feed, still count.
    const fs::path espacado = arquivo("Nembra-2024-espacado.ips", "\n\n" + std::string(cabecalho) + "\nx", novo + 1);
    const fs::path curto = arquivo("Nembra-9-curto.ips", cabecalho, novo + 2);
    // The limit is in bytes of the file: a header just within it counts.
    const std::string justo = R"({"bug_type":"309","x":")" + std::string(4096 - 25, 'y') + "\"}";
    // The opening text is 23 bytes and the closing quote and brace are 2, so 4096 - 25 = 4071
    // fillers give exactly 4096; the line feed added next is byte 4097.
    ASSERT_EQ(justo.size(), 4096u);
    const fs::path limite = arquivo("Nembra-2024-justo.ips", justo + "\nmore", novo + 3);
    EXPECT_EQ(achados(visto), (std::vector<fs::path>{bom, espacado, curto, limite}));

    EXPECT_TRUE(S::eErro(bom, c.pastas));
    EXPECT_FALSE(S::eErro(pasta / "Nembra-2024-outro-tipo.ips", c.pastas));
    EXPECT_FALSE(S::eErro(pasta / "nao-existe.ips", c.pastas));
    EXPECT_TRUE(S::relatoriosDeErro(pasta / "nao-existe", "Nembra", Data{0}, c.pastas).empty());
}

// Names and creation order both disagree with the times, so sorting by modification time is what
// gives a, b, d.
TEST_F(SuporteQuedas, OldestFirst) {
    const fs::path b = relatorio("Nembra-2.ips", visto + 20);
    const fs::path a = relatorio("Nembra-3.ips", visto + 10);
    const fs::path d = relatorio("Nembra-1.ips", visto + 30.5);
    EXPECT_EQ(achados(visto), (std::vector<fs::path>{a, b, d}));
    // The lower bound is exclusive: b sits exactly at visto + 20 and drops out, while d at visto +
    // 30.5 stays.
    EXPECT_EQ(achados(visto + 20), std::vector<fs::path>{d});
}

// Without a stored time there is nothing to compare against, so the check writes the clock's time
// and passes over the report already there.
TEST_F(SuporteQuedas, FirstStartOnlyNotesTheTime) {
    relatorio("Nembra-2024-05-01-120000.ips", visto - 100);
    S::verificarQuedaAnterior(defaults, c.contexto);
    EXPECT_EQ(defaults.objeto(S::chaveVistoAte), Valor(Data{1'700'000'000}));
    // Alerts are posted to the event loop, so an empty list proves something only after the loop
    // has run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.alertas.mostrados.empty());
    EXPECT_TRUE(diario.linhas().empty());
}

// The report is 10 s old, newer than visto. If the plain number visto were taken for a date, the
// report would be offered; instead each value of a wrong type is overwritten with a Data.
TEST_F(SuporteQuedas, AValueOfAnotherTypeCountsAsTheFirstStart) {
    relatorio("Nembra-2024-05-01-120000.ips", 1'700'000'000 - 10);
    for (const Valor& outro : {Valor("2024-05-01"), Valor(visto), Valor(true)}) {
        defaults.gravar(S::chaveVistoAte, outro);
        S::verificarQuedaAnterior(defaults, c.contexto);
        EXPECT_EQ(defaults.objeto(S::chaveVistoAte), Valor(Data{1'700'000'000}));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(c.alertas.mostrados.empty());
}

TEST_F(SuporteQuedas, OnlyTheNewestReportIsOfferedOnceLaterOn) {
    defaults.gravar(S::chaveVistoAte, Valor(Data{visto}));
    relatorio("Nembra-2024-05-01-120000.ips", visto + 10);
    const fs::path novo = relatorio("Nembra-2024-05-01-130000.ips", visto + 20);
    c.alertas.respostas = {0};
    // The mail handler decides the route: with thunderbird the report goes to the mail service as
    // an attachment instead of into a mailto address.
    c.urls.aplicativos = {{"mailto", "thunderbird"}};

    S::verificarQuedaAnterior(defaults, c.contexto);
    // The key moves to the start of this check; the line names the file.
    EXPECT_EQ(defaults.objeto(S::chaveVistoAte), Valor(Data{1'700'000'000}));
    const auto linhas = diario.linhas();
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_EQ(linhas[0], (plataforma::RegistroDoDiario{std::string(sorvkit::subsistemaReserva), "sorvkit",
                                                       plataforma::NivelDoDiario::padrao,
                                                       "relatório de erro encontrado: Nembra-2024-05-01-130000.ips"}));
    // The alert waits for the main loop.
    EXPECT_TRUE(c.alertas.mostrados.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(c.alertas.mostrados.size(), 1u);
    EXPECT_EQ(c.alertas.mostrados[0],
              (plataforma::Alerta{"O Nembra fechou inesperadamente da última vez.",
                                  "O macOS guardou um relatório técnico do erro. Se você enviar, vamos usá-lo para "
                                  "corrigir o problema. Você verá o e-mail antes de enviar.",
                                  {"Enviar relatório", "Agora não"}}));
    // "Enviar relatório" prepares the mail with that file.
    ASSERT_EQ(c.email.compostas.size(), 1u);
    EXPECT_EQ(c.email.compostas[0].anexo, novo);
    EXPECT_EQ(c.email.compostas[0].destinatarios, std::vector<std::string>{"suporte@sorvane.com"});
    EXPECT_TRUE(c.email.compostas[0].assunto.ends_with("relatório de erro"));

    // The next start finds nothing new: no alert, the key stays.
    c.relogio.avancar(600);
    S::verificarQuedaAnterior(defaults, c.contexto);
    QCoreApplication::processEvents();
    EXPECT_EQ(c.alertas.mostrados.size(), 1u);
    // The clock now reads 1'700'000'600, so an unchanged key shows that this check, having found
    // nothing, did not write.
    EXPECT_EQ(defaults.objeto(S::chaveVistoAte), Valor(Data{1'700'000'000}));
}

TEST_F(SuporteQuedas, NotNowSendsNothingAndTheAlertIsEnglishForEnglish) {
    defaults.gravar(S::chaveVistoAte, Valor(Data{visto}));
    relatorio("Nembra-2024-05-01-120000.ips", visto + 10);
    c.contexto.localizacoes = {"en"};
    // The display name changes the wording of the alert but not the search: the report whose name
    // starts with "Nembra-" is still found.
    c.contexto.informacoes.insert_or_assign("CFBundleDisplayName", "Nembra Beta");
    c.alertas.respostas = {1};
    S::verificarQuedaAnterior(defaults, c.contexto);
    QCoreApplication::processEvents();
    ASSERT_EQ(c.alertas.mostrados.size(), 1u);
    EXPECT_EQ(c.alertas.mostrados[0].mensagem, "Nembra Beta quit unexpectedly last time.");
    EXPECT_EQ(c.alertas.mostrados[0].botoes, (std::vector<std::string>{"Send Report", "Not Now"}));
    EXPECT_TRUE(c.email.compostas.empty());
    EXPECT_TRUE(c.urls.abertos.empty());
    EXPECT_TRUE(c.gerenciador.revelados.empty());
}

// The report would be offered if the check ran, so each guard is tested by what stays the same: no
// key is created, an existing key keeps its time, nothing is logged and no alert appears.
TEST_F(SuporteQuedas, GuardsLeaveEverythingUntouched) {
    relatorio("Nembra-2024-05-01-120000.ips", visto + 10);
    const auto semChave = [&](auto preparar) {
        ContextoDeTeste outro;
        outro.contexto.pastaDeRelatorios = pasta;
        preparar(outro);
        lumora::DefaultsNaMemoria d;
        S::verificarQuedaAnterior(d, outro.contexto);
        EXPECT_FALSE(d.existe(S::chaveVistoAte));
        lumora::DefaultsNaMemoria comChave(Valor::Dicionario{{std::string(S::chaveVistoAte), Valor(Data{visto})}});
        S::verificarQuedaAnterior(comChave, outro.contexto);
        EXPECT_EQ(comChave.objeto(S::chaveVistoAte), Valor(Data{visto}));
        // Runs the loop while outro is alive: a posted alert would still refer to it after the
        // lambda returns.
        QCoreApplication::processEvents();
        EXPECT_TRUE(outro.alertas.mostrados.empty());
    };
    // The marker counts inside a longer variable name here, and on its own in the next case.
    semChave([](ContextoDeTeste& o) { o.sistema.ambiente = {"PATH", "NEMBRA_AUTOTESTE_1"}; });
    semChave([](ContextoDeTeste& o) { o.sistema.ambiente = {"AUTOTESTE"}; });
    semChave([](ContextoDeTeste& o) { o.contexto.caminhoDoPacote = "/opt/nembra/bin"; });
    // A trailing slash is enough for the path not to count as a bundle.
    semChave([](ContextoDeTeste& o) { o.contexto.caminhoDoPacote = "/opt/Nembra.app/"; });
    semChave([](ContextoDeTeste& o) { o.contexto.executavel.reset(); });
    EXPECT_TRUE(diario.linhas().empty());

    // "AUTOTEST" alone (the single-instance marker) is not this check's marker.
    c.sistema.ambiente = {"AUTOTEST"};
    defaults.gravar(S::chaveVistoAte, Valor(Data{visto}));
    S::verificarQuedaAnterior(defaults, c.contexto);
    EXPECT_EQ(defaults.objeto(S::chaveVistoAte), Valor(Data{1'700'000'000}));
    QCoreApplication::processEvents();
    // The same report is offered now, which shows that the guards, not the search, kept it back
    // above.
    EXPECT_EQ(c.alertas.mostrados.size(), 1u);
}

// Plays one start that offers the report and two more that must not repeat it, then adds a later
// report and plays two further starts.
TEST_F(SuporteQuedas, EachReportIsOfferedAtMostOnceWhateverItsDate) {
    struct Caso {
        const char* nome;
        double inicio;      // this start's clock
        double modificado;  // the report's time
    };
    // The store keeps dates in whole seconds; the first check begins 0.6 s into a second.
    const double inicio = 1'700'000'000.6;
    // With a key of 1'700'000'000 all three times lie after it, so comparing dates with the key
    // alone would offer each report again at the next start.
    const Caso casos[] = {
        {"written in the start's own second, before the check", inicio, 1'700'000'000.3},
        {"dated a year ahead", inicio, inicio + 365 * 86400.0},
        {"dated a second ahead", inicio, inicio + 1},
    };
    for (const auto& caso : casos) {
        // Clears the previous case's reports; otherwise its Nembra-2.ips could be found here.
        fs::remove_all(pasta);
        fs::create_directories(pasta);
        const QTemporaryDir config;
        // A real plist in its own folder. Each later start opens a new store on it, so what
        // carries over is what reached the file, as between two runs of a program.
        plataforma::DefaultsEmPlist loja(config.path().toStdString(), "com.exemplo.prova");
        loja.gravar(S::chaveVistoAte, Valor(Data{visto}));
        ContextoDeTeste outro;
        outro.contexto.pastaDeRelatorios = pasta;
        outro.relogio.definir(caso.inicio);
        outro.alertas.respostas = {1, 1, 1, 1};
        const fs::path r = relatorio("Nembra-1.ips", caso.modificado);

        S::verificarQuedaAnterior(loja, outro.contexto);
        QCoreApplication::processEvents();
        ASSERT_EQ(outro.alertas.mostrados.size(), 1u) << caso.nome;
        for (int vez = 0; vez < 2; ++vez) {
            outro.relogio.avancar(600);
            plataforma::DefaultsEmPlist depois(config.path().toStdString(), "com.exemplo.prova");
            S::verificarQuedaAnterior(depois, outro.contexto);
            QCoreApplication::processEvents();
            EXPECT_EQ(outro.alertas.mostrados.size(), 1u) << caso.nome << ", start " << vez + 2;
        }

        // A report written later is offered, once, and the first one still not.
        const fs::path novo = relatorio("Nembra-2.ips", outro.relogio.agora() - 1);
        // The new report is dated 1'700'001'199.6, long before the one dated a year ahead, and
        // must still be found; the second pass must not repeat it.
        for (int vez = 0; vez < 2; ++vez) {
            outro.relogio.avancar(600);
            plataforma::DefaultsEmPlist depois(config.path().toStdString(), "com.exemplo.prova");
            S::verificarQuedaAnterior(depois, outro.contexto);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(outro.alertas.mostrados.size(), 2u) << caso.nome;
        const auto linhas = diario.linhas();
        ASSERT_FALSE(linhas.empty());
        EXPECT_EQ(linhas.back().mensagem, "relatório de erro encontrado: Nembra-2.ips") << caso.nome;
    }
}

// Each entry below has a valid name and date, and the links to reports lead to valid content, so
// the file type is what must exclude them.
TEST_F(SuporteQuedas, OnlyRegularFilesInTheFolderAreReportsAndLinksAreNotFollowed) {
    const double novo = visto + 60;
    const fs::path bom = relatorio("Nembra-1-bom.ips", novo);
    const QTemporaryDir outraPasta;
    const fs::path fora = outraPasta.path().toStdString();
    std::ofstream(fora / "segredo.ips") << cabecalho << "\n";
    struct Caso {
        const char* nome;
        std::function<void(const fs::path&)> criar;
    };
    // Reading /dev/zero never ends, and opening a FIFO for reading without a writer normally
    // blocks, so an ordinary open would hang the test rather than fail it.
    const Caso casos[] = {
        {"a link to a report elsewhere", [&](const fs::path& p) { fs::create_symlink(fora / "segredo.ips", p); }},
        {"a link to a report in the folder", [&](const fs::path& p) { fs::create_symlink(bom, p); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a FIFO",
         [&](const fs::path& p) {
             ASSERT_EQ(::mkfifo((fora / "fila").c_str(), 0600), 0);
             fs::create_symlink(fora / "fila", p);
         }},
    };
    int n = 2;
    for (const auto& caso : casos) {
        const fs::path p = pasta / ("Nembra-" + std::to_string(n++) + ".ips");
        caso.criar(p);
        // The same date as bom, set on the link itself: without AT_SYMLINK_NOFOLLOW the call would
        // change the times of the target instead.
        timespec t[2]{{static_cast<time_t>(novo), 0}, {static_cast<time_t>(novo), 0}};
        ::utimensat(AT_FDCWD, p.c_str(), t, AT_SYMLINK_NOFOLLOW);
        EXPECT_FALSE(S::eErro(p, c.pastas)) << caso.nome;
    }
    EXPECT_EQ(achados(visto), std::vector<fs::path>{bom});

    // A report replaced by a link between the check and the answer is not attached.
    for (const auto& e : fs::directory_iterator(pasta)) {
        if (e.path() != bom) fs::remove(e.path());
    }
    defaults.gravar(S::chaveVistoAte, Valor(Data{visto}));
    c.alertas.respostas = {0};
    c.urls.aplicativos = {{"mailto", "thunderbird"}};
    S::verificarQuedaAnterior(defaults, c.contexto);
    // The check has already chosen bom and its alert is still queued. Swapping the file before
    // processEvents means the answer meets a link whose target has a valid header.
    fs::remove(bom);
    fs::create_symlink(fora / "segredo.ips", bom);
    QCoreApplication::processEvents();
    ASSERT_EQ(c.alertas.mostrados.size(), 1u);
    // A mail may still be composed; the rule is that it does not carry the link.
    for (const auto& m : c.email.compostas) EXPECT_NE(m.anexo, bom);
    EXPECT_TRUE(c.gerenciador.revelados.empty());
}

TEST(SorvkitDiario, FollowsTheBundleElseTheFallback) {
    EXPECT_EQ(sorvkit::diarioPara("com.exemplo.app").subsistema(), "com.exemplo.app");
    EXPECT_EQ(sorvkit::diarioPara(std::nullopt).subsistema(), "com.sorvane.sorvkit");
    EXPECT_EQ(sorvkit::diarioPara(std::nullopt).categoria(), "sorvkit");
    // The test program is a bare executable, without an identifier.
    EXPECT_EQ(&sorvkit::diario(), &sorvkit::diario());
    EXPECT_EQ(sorvkit::diario().subsistema(), "com.sorvane.sorvkit");
    EXPECT_EQ(sorvkit::diario().categoria(), "sorvkit");
}
