// SPDX-License-Identifier: GPL-3.0-or-later
// The report mail's routes, through the real xdg adapters (with stand-in commands on PATH) and
// the real file-manager adapter (with a file manager on a private bus).
#include <gtest/gtest.h>

#include <QAction>
#include <QUrl>
#include <QUrlQuery>

#include "plataforma/linux/pacote/tarefas_linux.hpp"
#include "plataforma/linux/suporte/gerenciador_de_arquivos_freedesktop.hpp"
#include "plataforma/linux/suporte/servico_de_email_xdg.hpp"
#include "plataforma/linux/suporte/urls_xdg.hpp"
#include "tests/sorvkit/gerenciador_falso.hpp"
#include "tests/sorvkit/suporte_dubles.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/programas_falsos.hpp"

namespace S = sorvkit::Suporte;
using Chamada = std::vector<std::string>;

namespace {

// Notes every program started, in order, before handing it to the real adapter.
struct TarefasContadas : plataforma::Tarefas {
    plataforma::TarefasLinux real;
    std::vector<Chamada> iniciados;

    bool iniciar(const std::string& p, const std::vector<std::string>& a) override {
        Chamada c{p};
        c.insert(c.end(), a.begin(), a.end());
        // Noted before the start, so a program that cannot be started is in the list too, and
        // TearDown then sees the difference.
        iniciados.push_back(c);
        return real.iniciar(p, a);
    }
    // Passed on without a note: iniciados lists what goes through iniciar, so it can be compared
    // with the recorded program runs.
    std::optional<Resultado> executar(const std::string& p, const std::vector<std::string>& a,
                                      std::chrono::milliseconds l) override {
        return real.executar(p, a, l);
    }
    long processo() const override { return real.processo(); }
};

// Notes each path, then passes it to the real adapter, so tests can check both the request and
// what arrives on the bus. It keeps a reference, so the adapter must outlive it.
struct GerenciadorContado : plataforma::GerenciadorDeArquivos {
    explicit GerenciadorContado(plataforma::GerenciadorDeArquivos& real) : real(real) {}
    plataforma::GerenciadorDeArquivos& real;
    std::vector<std::filesystem::path> revelados;
    void revelar(const std::filesystem::path& a) override {
        revelados.push_back(a);
        real.revelar(a);
    }
};

// Connection names are global to the process: each fixture needs fresh ones.
QString nomeUnico(const char* base) {
    // One counter serves every base name: the first fixture gets "gerenciador-1" and "app-2", the
    // second starts at "gerenciador-3".
    static int n = 0;
    return QStringLiteral("%1-%2").arg(QLatin1String(base)).arg(++n);
}

// Keeps the query encoded while it is split, so a %26 inside a value is not mistaken for a
// separator. StrictMode refuses a malformed URL, which then gives an empty query and fails the
// comparison.
QUrlQuery consultaDe(const std::string& url) {
    return QUrlQuery(QUrl(QString::fromStdString(url), QUrl::StrictMode).query(QUrl::FullyEncoded));
}

// Decodes after the split: "x%0Ay" comes back with a line feed. An item that is absent gives an
// empty string.
std::string item(const QUrlQuery& q, const char* nome) {
    return q.queryItemValue(QString::fromLatin1(nome), QUrl::FullyDecoded).toStdString();
}

class SuporteRelatar : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(relatorio.isValid());
        // Just a path: the fixture does not create the file, and the tests follow the path to the
        // mail command or the file manager.
        arquivo = std::filesystem::path(relatorio.path().toStdString()) / "Nembra-2024-05-01-120000.ips";
        programas.gravador("xdg-open");
        programas.gravador("xdg-email");
    }

    // Every program started ran, with exactly the arguments it was given.
    void TearDown() override {
        // Programs run as separate processes, so their records may arrive after the test body
        // ends. The comparison waits until the counts agree.
        EXPECT_TRUE(esperarAte([&] { return programas.chamadas().size() == tarefas.iniciados.size(); }));
        auto rodadas = programas.chamadas();
        auto iniciados = tarefas.iniciados;
        // Processes may record in another order than they were started, so both lists are sorted
        // before comparing.
        std::sort(rodadas.begin(), rodadas.end());
        std::sort(iniciados.begin(), iniciados.end());
        EXPECT_EQ(rodadas, iniciados);
    }

    // Which desktop files handle mail and web pages.
    void padroes(std::map<std::string, std::string> p) { programas.xdgMime(p); }

    // The bus first: its daemon is found on the real PATH, before the stand-ins replace it.
    BarramentoPrivado barramento;
    GerenciadorFalso gerenciadorFalso{barramento.conectar(nomeUnico("gerenciador"))};

    ProgramasFalsos programas;
    QTemporaryDir relatorio;
    std::filesystem::path arquivo;

    TarefasContadas tarefas;
    plataforma::UrlsXdg urls{tarefas};
    plataforma::ServicoDeEmailXdg email{tarefas};
    plataforma::GerenciadorDeArquivosFreedesktop gerenciadorReal{barramento.conectar(nomeUnico("app")), urls};
    GerenciadorContado gerenciador{gerenciadorReal};

    ContextoDeTeste base;
    // Built anew rather than changed in base, because urls, email and gerenciador are references
    // there and cannot be bound to other objects.
    S::Contexto c{
        .informacoes = base.contexto.informacoes,
        .localizacoes = {"pt-BR"},
        .caminhoDoPacote = base.contexto.caminhoDoPacote,
        .executavel = base.contexto.executavel,
        .pastaDeRelatorios = {},
        .sistema = base.sistema,
        .urls = urls,
        .email = email,
        .gerenciador = gerenciador,
        .alertas = base.alertas,
        .transferencia = base.transferencia,
        .pastas = base.pastas,
        .relogio = base.relogio,
    };

    // Computed on each call because a test may change c.informacoes first, as the one with "C++ &
    // Co=1" does.
    sorvkit::Informacoes info() const { return sorvkit::Informacoes::de(c.informacoes, c.localizacoes, c.sistema); }
    // true selects Portuguese, matching the "pt-BR" of the context; false gives English.
    const sorvkit::Textos pt{true};
};

}  // namespace

// Each row holds the mail handler, the default browser and the expected reader. A Thunderbird
// identifier is decided first; then no mail handler, the default browser itself or a known browser
// gives navegador; what is left is outroApp.
TEST(SuporteLeitor, EveryRuleInOrder) {
    using L = S::Leitor;
    const struct {
        std::optional<std::string> email, navegador;
        L esperado;
    } casos[] = {
        {std::nullopt, std::nullopt, L::navegador},
        {std::nullopt, "firefox", L::navegador},
        {"thunderbird", "firefox", L::mail},
        {"org.mozilla.Thunderbird", std::nullopt, L::mail},
        {"net.thunderbird.Thunderbird", "net.thunderbird.Thunderbird", L::mail},  // the mail rule comes first
        {"thunderbird_thunderbird", "firefox", L::mail},
        {"mozilla-thunderbird", "firefox", L::mail},
        {"org.gnome.Epiphany", "org.gnome.Epiphany", L::navegador},  // the default browser handles mail
        {"firefox-esr", "chromium", L::navegador},                    // a known browser, not the default one
        {"org.mozilla.firefox", std::nullopt, L::navegador},
        {"google-chrome", "firefox", L::navegador},
        {"com.brave.Browser", "firefox", L::navegador},
        {"vivaldi-stable", "firefox", L::navegador},
        {"microsoft-edge", "firefox", L::navegador},
        {"opera", "firefox", L::navegador},
        {"chromium", "firefox", L::navegador},
        {"org.gnome.Evolution", "firefox", L::outroApp},
        {"org.kde.kmail2", std::nullopt, L::outroApp},
        {"Thunderbird", "firefox", L::outroApp},  // desktop-file IDs are compared exactly
    };
    for (const auto& c : casos) {
        EXPECT_EQ(S::leitor(c.email, c.navegador), c.esperado)
            << c.email.value_or("(none)") << " / " << c.navegador.value_or("(none)");
    }
}

TEST_F(SuporteRelatar, ReaderFromTheDesktopsDefaultHandlers) {
    padroes({{"mailto", "thunderbird.desktop"}, {"https", "firefox.desktop"}});
    // The ".desktop" suffix is dropped, which is the form S::leitor compares.
    EXPECT_EQ(urls.aplicativoPara("mailto:"), "thunderbird");
    EXPECT_EQ(urls.aplicativoPara("https://sorvane.com/"), "firefox");
    EXPECT_EQ(S::leitorDeEmail(c), S::Leitor::mail);

    // A new call of padroes replaces the earlier associations, so mailto now has no handler.
    padroes({{"https", "firefox.desktop"}});
    EXPECT_EQ(urls.aplicativoPara("mailto:"), std::nullopt);
    EXPECT_EQ(S::leitorDeEmail(c), S::Leitor::navegador);

    programas.remover("xdg-mime");  // no xdg-utils at all
    // A missing command gives the same answer as a missing handler, not an error.
    EXPECT_EQ(urls.aplicativoPara("mailto:"), std::nullopt);
    EXPECT_EQ(S::leitorDeEmail(c), S::Leitor::navegador);
}

// With no file there is nothing to attach, so even with Thunderbird the mail service is not used:
// a mailto address carries both texts in its query.
TEST_F(SuporteRelatar, ManualReportWithThunderbirdGoesThroughMailtoAndRevealsNothing) {
    padroes({{"mailto", "thunderbird.desktop"}, {"https", "firefox.desktop"}});
    S::relatar(std::nullopt, c);

    ASSERT_EQ(tarefas.iniciados.size(), 1u);
    const Chamada& aberto = tarefas.iniciados[0];
    ASSERT_EQ(aberto.size(), 2u);
    EXPECT_EQ(aberto[0], "xdg-open");
    EXPECT_TRUE(aberto[1].starts_with("mailto:suporte@sorvane.com?subject=")) << aberto[1];
    const auto q = consultaDe(aberto[1]);
    EXPECT_EQ(item(q, "subject"), pt.assunto(info(), false));
    EXPECT_EQ(item(q, "body"), pt.corpo(info(), false));
    EXPECT_TRUE(gerenciador.revelados.empty());
    EXPECT_TRUE(base.alertas.mostrados.empty());
}

TEST_F(SuporteRelatar, CrashReportWithThunderbirdIsAttachedByXdgEmail) {
    padroes({{"mailto", "thunderbird.desktop"}, {"https", "firefox.desktop"}});
    S::relatar(arquivo, c);

    // Each text is an argument of its own and stays unencoded, unlike in a mailto address; the
    // recipient comes last.
    const Chamada esperada{"xdg-email", "--utf8", "--subject", pt.assunto(info(), true), "--body",
                           pt.corpo(info(), true), "--attach", arquivo.string(), "suporte@sorvane.com"};
    ASSERT_EQ(tarefas.iniciados, std::vector<Chamada>{esperada});
    // Index 5 is the body: program, --utf8, --subject, subject, --body, body.
    EXPECT_EQ(esperada[5].find("anexe"), std::string::npos);  // no note about attaching
    EXPECT_TRUE(gerenciador.revelados.empty());
}

// A mailto address carries text alone. When the service that attaches files is gone, the body
// therefore asks the user to attach the report, and the file manager is told to show it.
TEST_F(SuporteRelatar, WithoutTheComposeServiceTheMailtoRouteTakesTheNoteAndTheReveal) {
    padroes({{"mailto", "thunderbird.desktop"}, {"https", "firefox.desktop"}});
    programas.remover("xdg-email");
    S::relatar(arquivo, c);

    ASSERT_EQ(tarefas.iniciados.size(), 1u);
    EXPECT_EQ(tarefas.iniciados[0][0], "xdg-open");
    EXPECT_EQ(item(consultaDe(tarefas.iniciados[0][1]), "body"), pt.corpo(info(), true) + "\n\n" + pt.notaSemAnexo());
    EXPECT_EQ(gerenciador.revelados, std::vector<std::filesystem::path>{arquivo});
}

// xdg-email is present here but goes unused: a reader classed as outroApp takes the mailto route
// even for a crash report.
TEST_F(SuporteRelatar, CrashReportWithAnotherClientTakesMailtoTheNoteAndTheFileManager) {
    padroes({{"mailto", "org.gnome.Evolution.desktop"}, {"https", "firefox.desktop"}});
    S::relatar(arquivo, c);

    ASSERT_EQ(tarefas.iniciados.size(), 1u);
    EXPECT_EQ(tarefas.iniciados[0][0], "xdg-open");
    const auto q = consultaDe(tarefas.iniciados[0][1]);
    EXPECT_EQ(item(q, "subject"), pt.assunto(info(), true));
    const std::string corpo = item(q, "body");
    // The literal pins the wording, which a comparison with notaSemAnexo alone would not notice
    // changing.
    EXPECT_TRUE(corpo.ends_with("\n\n(Por favor, anexe a este e-mail o arquivo do relatório que o Finder mostrou.)"));
    EXPECT_EQ(corpo, pt.corpo(info(), true) + "\n\n" + pt.notaSemAnexo());

    // The request crosses the private bus, so it may arrive some time after relatar returns.
    ASSERT_TRUE(esperarAte([&] { return gerenciadorFalso.mostrados.size() == 1; }));
    EXPECT_EQ(gerenciadorFalso.mostrados[0],
              QStringList{QUrl::fromLocalFile(QString::fromStdString(arquivo.string())).toString(QUrl::FullyEncoded)});
    EXPECT_EQ(gerenciadorFalso.inicios[0], QString());
}

TEST_F(SuporteRelatar, BrowserOrNoMailHandlerShowsTheAlert) {
    // In order: the default browser also handles mail, another known browser handles mail, no mail
    // handler, and no handler at all.
    const std::map<std::string, std::string> casos[] = {
        {{"mailto", "org.gnome.Epiphany.desktop"}, {"https", "org.gnome.Epiphany.desktop"}},
        {{"mailto", "firefox-esr.desktop"}, {"https", "chromium.desktop"}},
        {{"https", "firefox.desktop"}},
        {},
    };
    for (const auto& p : casos) {
        // The double keeps its records between passes, so they are cleared to count one alert per
        // pass.
        base.alertas.mostrados.clear();
        padroes(p);
        // respostas is empty, so the alert answers -1, which picks no button.
        S::relatar(std::nullopt, c);
        ASSERT_EQ(base.alertas.mostrados.size(), 1u);
        EXPECT_EQ(base.alertas.mostrados[0],
                  (plataforma::Alerta{"Envie o relato para suporte@sorvane.com", pt.textoDoNavegador(false),
                                      {"Abrir no Gmail", "Copiar texto", "Cancelar"}}));
    }
    EXPECT_TRUE(tarefas.iniciados.empty());  // every alert was closed without a choice
    EXPECT_TRUE(gerenciador.revelados.empty());
}

// The buttons are tried in turn on one fixture, so the counts build up: files shown go 1, 2, 2, 2
// and programs started stay at 1.
TEST_F(SuporteRelatar, BrowserAlertOpensWebMailCopiesOrCancels) {
    padroes({{"https", "firefox.desktop"}});
    const std::string nota = "\n\n" + pt.notaSemAnexo();

    // "Abrir no Gmail": the compose page, and the file shown.
    base.alertas.respostas = {0};
    S::relatar(arquivo, c);
    ASSERT_EQ(base.alertas.mostrados.size(), 1u);
    EXPECT_EQ(base.alertas.mostrados[0].informativo, pt.textoDoNavegador(true));
    ASSERT_EQ(tarefas.iniciados.size(), 1u);
    const std::string web = tarefas.iniciados[0][1];
    EXPECT_TRUE(web.starts_with("https://mail.google.com/mail/?view=cm&fs=1&to=suporte%40sorvane.com&su=")) << web;
    const auto q = consultaDe(web);
    EXPECT_EQ(item(q, "su"), pt.assunto(info(), true));
    EXPECT_EQ(item(q, "body"), pt.corpo(info(), true) + nota);
    EXPECT_EQ(gerenciador.revelados.size(), 1u);

    // "Copiar texto": the whole message on the clipboard, and the file shown.
    base.alertas.respostas = {1};
    S::relatar(arquivo, c);
    EXPECT_EQ(tarefas.iniciados.size(), 1u);
    ASSERT_EQ(base.transferencia.copiados.size(), 1u);
    // The same texts as in the web mail, with recipient and subject as leading lines.
    EXPECT_EQ(base.transferencia.copiados[0], "Para: suporte@sorvane.com\nAssunto: " + pt.assunto(info(), true) +
                                                  "\n\n" + pt.corpo(info(), true) + nota);
    EXPECT_EQ(gerenciador.revelados.size(), 2u);

    // "Cancelar": nothing opens, nothing is copied, nothing is shown.
    base.alertas.respostas = {2};
    S::relatar(arquivo, c);
    EXPECT_EQ(tarefas.iniciados.size(), 1u);
    EXPECT_EQ(base.transferencia.copiados.size(), 1u);
    EXPECT_EQ(gerenciador.revelados.size(), 2u);

    // Without a file nothing is revealed.
    base.alertas.respostas = {1};
    S::relatar(std::nullopt, c);
    EXPECT_EQ(base.transferencia.copiados.back(),
              "Para: suporte@sorvane.com\nAssunto: " + pt.assunto(info(), false) + "\n\n" + pt.corpo(info(), false));
    EXPECT_EQ(gerenciador.revelados.size(), 2u);
}

// The display name holds characters with a meaning of their own in a query. Left raw, '&' would
// start a new item and '+' can be read as a space, so the texts would not come back whole.
TEST_F(SuporteRelatar, PlusAmpersandAndNewlineReachTheMailEncoded) {
    padroes({{"mailto", "org.gnome.Evolution.desktop"}});
    c.informacoes.insert_or_assign("CFBundleDisplayName", "C++ & Co=1");
    S::relatar(std::nullopt, c);
    ASSERT_EQ(tarefas.iniciados.size(), 1u);
    const std::string url = tarefas.iniciados[0][1];
    const std::string consulta = url.substr(url.find('?') + 1);
    EXPECT_EQ(consulta.find('+'), std::string::npos) << url;
    EXPECT_EQ(consulta.find(' '), std::string::npos);
    EXPECT_EQ(consulta.find('\n'), std::string::npos);
    // In "C++ & Co=1 " each '+' becomes %2B, each space %20, '&' %26 and '=' %3D.
    EXPECT_NE(consulta.find("subject=C%2B%2B%20%26%20Co%3D1%20"), std::string::npos) << url;
    EXPECT_NE(consulta.find("%0A%0A%0A%0A"), std::string::npos);
    // Exactly two items, and they decode back to the texts.
    EXPECT_EQ(std::count(consulta.begin(), consulta.end(), '&'), 1);
    const auto q = consultaDe(url);
    EXPECT_EQ(item(q, "subject"), pt.assunto(info(), false));
    EXPECT_EQ(item(q, "body"), pt.corpo(info(), false));

    // The web mail address follows the same encoding, checked here without a context.
    const std::string web = S::enderecoDoWebmail("a+b&c", "x\ny");
    EXPECT_EQ(web, "https://mail.google.com/mail/?view=cm&fs=1&to=suporte%40sorvane.com&su=a%2Bb%26c&body=x%0Ay");
}

TEST_F(SuporteRelatar, MenuItemReportsWithoutAFile) {
    padroes({{"mailto", "thunderbird.desktop"}});
    // Declared before the actions made with it, so it is destroyed after them.
    S::Alvo alvo(c);
    std::unique_ptr<QAction> acao(S::itemDeMenu(pt, alvo));
    EXPECT_EQ(acao->text().toStdString(), "Relatar um problema\u2026");
    EXPECT_TRUE(acao->shortcut().isEmpty());
    std::unique_ptr<QAction> ingles(S::itemDeMenu(sorvkit::Textos{false}, alvo));
    EXPECT_EQ(ingles->text().toStdString(), "Report a Problem\u2026");

    // The operation runs before trigger returns, so the start can be checked without a pass of the
    // event loop.
    acao->trigger();
    ASSERT_EQ(tarefas.iniciados.size(), 1u);
    EXPECT_EQ(tarefas.iniciados[0][0], "xdg-open");
    EXPECT_EQ(item(consultaDe(tarefas.iniciados[0][1]), "subject"), pt.assunto(info(), false));
    EXPECT_TRUE(gerenciador.revelados.empty());
}
