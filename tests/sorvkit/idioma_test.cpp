// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <fstream>
#include <sstream>

#include "plataforma/linux/pacote/tarefas_linux.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "sorvkit/idioma.hpp"
#include "tests/support/arvore_temporaria.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/laco_de_eventos.hpp"

using lumora::DefaultsNaMemoria;
using lumora::Valor;
using sorvkit::Idioma;

namespace {

// Tests the language choice: reading and storing it as AppleLanguages in the app's own preference
// domain, offering it in a menu, and relaunching the app. Storage is checked on in-memory defaults
// and through a plist file. The relaunch tests pass in a task launcher: one that refuses to start
// anything, or the real one reporting a process id chosen by the test. The app is asked to end
// through a callback, counted in terminou, once the relaunch script has started.
constexpr const char* dominio = "com.sorvane.nembra";

DefaultsNaMemoria comOverride(std::optional<Valor> valor) {
    Valor::Dicionario d;
    if (valor) d.emplace("AppleLanguages", *valor);
    return DefaultsNaMemoria(std::move(d), dominio);
}

// The real launcher, standing in for a process whose identifier the test chooses.
class TarefasDeOutroProcesso : public plataforma::TarefasLinux {
public:
    explicit TarefasDeOutroProcesso(long pid) : pid_(pid) {}
    // The relaunch script waits for this id to disappear, so overriding it lets a test decide when
    // the app ends.
    long processo() const override { return pid_; }

private:
    long pid_;
};

// Records the program asked for and answers with an error text, since an empty optional would mean
// that it started.
class TarefasRecusadas : public plataforma::Tarefas {
public:
    bool iniciar(const std::string&, const std::vector<std::string>&) override { return false; }
    std::optional<std::string> iniciarOuErro(const std::string& programa, const std::vector<std::string>&) override {
        chamadas.push_back(programa);
        return erro;
    }
    std::optional<Resultado> executar(const std::string&, const std::vector<std::string>&,
                                      std::chrono::milliseconds) override {
        return std::nullopt;
    }
    long processo() const override { return 1; }
    std::vector<std::string> chamadas;
    std::optional<std::string> erro = "Permission denied";
};

std::string conteudo(const std::filesystem::path& arquivo) {
    std::ifstream f(arquivo);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace

// The first entry decides in these lists and its region is ignored, so pt-PT before en gives
// Portuguese. Matching is case-sensitive, and a value that is not a list of texts throughout
// counts as no override.
TEST(Idioma, TheChoiceStoredInTheAppsOwnDomain) {
    const std::vector<std::tuple<const char*, std::optional<Valor>, Idioma>> casos = {
        {"no override", std::nullopt, Idioma::automatico},
        {"empty list", Valor(Valor::Lista{}), Idioma::automatico},
        {"pt-PT then en", Valor(Valor::Lista{"pt-PT", "en"}), Idioma::portugues},
        {"pt-BR", Valor(Valor::Lista{"pt-BR"}), Idioma::portugues},
        {"en-GB then pt", Valor(Valor::Lista{"en-GB", "pt"}), Idioma::ingles},
        {"only fr", Valor(Valor::Lista{"fr"}), Idioma::automatico},
        {"EN in capitals", Valor(Valor::Lista{"EN"}), Idioma::automatico},
        {"a text, not a list", Valor("en"), Idioma::automatico},
        {"a list with a number", Valor(Valor::Lista{"en", 3}), Idioma::automatico},
        {"a number", Valor(7), Idioma::automatico},
    };
    for (const auto& [nome, valor, esperado] : casos) {
        SCOPED_TRACE(nome);
        const DefaultsNaMemoria d = comOverride(valor);
        EXPECT_EQ(Idioma::atual(d, dominio), esperado);
        // Only the named domain counts, and no domain means no override.
        EXPECT_EQ(Idioma::atual(d, std::string("com.outro.app")), Idioma::automatico);
        EXPECT_EQ(Idioma::atual(d, std::nullopt), Idioma::automatico);
    }
}

TEST(Idioma, StoringThenReading) {
    const std::vector<std::pair<Idioma, std::optional<Valor>>> casos = {
        {Idioma::portugues, Valor(Valor::Lista{"pt-BR"})},
        {Idioma::ingles, Valor(Valor::Lista{"en"})},
        {Idioma::automatico, std::nullopt},
    };
    // Starts from a language that is no choice here, so the first write must replace it. The
    // automatic choice comes last, when there is a key to remove: objeto then gives nothing.
    DefaultsNaMemoria d = comOverride(Valor(Valor::Lista{"fr"}));
    for (const auto& [idioma, guardado] : casos) {
        SCOPED_TRACE(std::string(idioma.rawValue()));
        idioma.gravar(d);
        EXPECT_EQ(d.objeto("AppleLanguages"), guardado);
        EXPECT_EQ(Idioma::atual(d, dominio), idioma);
    }

    // The same through the domain's file, as the next launch reads it.
    ArvoreTemporaria pasta;
    plataforma::DefaultsEmPlist arquivo(pasta.raiz(), dominio);
    Idioma(Idioma::ingles).gravar(arquivo);
    // Opened for another domain on the same root, so the value can only be found through the
    // domain passed to atual.
    plataforma::DefaultsEmPlist outroProcesso(pasta.raiz(), "com.qualquer.um");
    EXPECT_EQ(Idioma::atual(outroProcesso, dominio), Idioma::ingles);
}

TEST(Idioma, TheMenuOfChoicesChecksTheCurrentOne) {
    for (const Idioma guardado : Idioma::allCases()) {
        SCOPED_TRACE(std::string(guardado.rawValue()));
        DefaultsNaMemoria d = comOverride(std::nullopt);
        guardado.gravar(d);
        std::vector<Idioma> escolhidos;
        QMenu dono;
        QAction* item = Idioma::itemDeMenu("Idioma", "Automático (do sistema)", d, dominio,
                                           [&](Idioma i) { escolhidos.push_back(i); }, &dono);
        EXPECT_EQ(item->text(), "Idioma");
        QMenu* sub = item->menu();
        ASSERT_NE(sub, nullptr);
        const QList<QAction*> entradas = sub->actions();
        ASSERT_EQ(entradas.size(), 3);
        const std::vector<std::pair<QString, QString>> esperadas = {
            {"Automático (do sistema)", "automatico"}, {"Português", "portugues"}, {"English", "ingles"}};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(entradas[i]->text(), esperadas[static_cast<std::size_t>(i)].first);
            EXPECT_EQ(entradas[i]->data(), QVariant(esperadas[static_cast<std::size_t>(i)].second));
            EXPECT_EQ(entradas[i]->isChecked(), Idioma::allCases()[static_cast<std::size_t>(i)] == guardado);
            EXPECT_TRUE(entradas[i]->shortcut().isEmpty());
        }
        entradas[2]->trigger();
        entradas[0]->trigger();
        EXPECT_EQ(escolhidos, (std::vector<Idioma>{Idioma::ingles, Idioma::automatico}));
    }
}

TEST(Idioma, AnEntryThatNamesNoChoiceCallsNothingAndTheTargetLivesWithItsMenu) {
    DefaultsNaMemoria d;
    int chamadas = 0;
    auto* dono = new QMenu;
    QAction* item = Idioma::itemDeMenu("Idioma", "Auto", d, std::nullopt, [&](Idioma) { ++chamadas; }, dono);
    // The object that receives the choices is a child of the submenu, so deleting dono must delete
    // it as well; the QPointer shows that by turning null.
    QPointer<QObject> alvo = item->menu()->findChild<QObject*>(Idioma::Alvo::chave);
    ASSERT_TRUE(alvo);
    const auto* a = static_cast<Idioma::Alvo*>(alvo.data());
    // No data, an unknown name, a wrong capital, a number and a list: none of them is the exact
    // raw text of a choice, so the callback is not called.
    for (const QVariant& dado : {QVariant(), QVariant(QStringLiteral("frances")), QVariant(QStringLiteral("Ingles")),
                                 QVariant(2), QVariant(QStringList{"ingles"})}) {
        QAction solta;
        solta.setData(dado);
        a->escolher(&solta);
    }
    a->escolher(nullptr);
    EXPECT_EQ(chamadas, 0);
    delete dono;
    EXPECT_FALSE(alvo);
}

TEST(Idioma, TheRelaunchScriptGetsThePathAsItsParameterZero) {
    // kill -0 sends no signal and just tells whether the process exists. The script holds nothing
    // variable but the number; the path arrives as $0, so spaces and quotes in it need no
    // escaping.
    EXPECT_EQ(Idioma::scriptDeReabrir(123), "while /bin/kill -0 123 2>/dev/null; do /bin/sleep 0.1; done; exec \"$0\"");
    EXPECT_EQ(Idioma::argumentosDeReabrir(77, "/Apps/X y'z.app/Contents/MacOS/Nembra"),
              (std::vector<std::string>{"-c", Idioma::scriptDeReabrir(77), "/Apps/X y'z.app/Contents/MacOS/Nembra"}));
}

TEST(Idioma, OutsideABundleThereIsNoRelaunch) {
    DiarioCapturado diario;
    TarefasRecusadas tarefas;
    int terminou = 0;
    // The folder's name must end in exactly .app, in lower case. Otherwise the call returns
    // without starting, ending or logging anything.
    for (const char* caminho : {"/usr/local/bin", "/opt/Nembra.app.d", "/opt/Nembra.APP", ""}) {
        Idioma::reabrirApp(caminho, std::filesystem::path(caminho) / "Nembra", tarefas, [&] { ++terminou; });
    }
    EXPECT_TRUE(tarefas.chamadas.empty());
    EXPECT_EQ(terminou, 0);
    EXPECT_TRUE(diario.linhas().empty());
}

TEST(Idioma, ARelaunchThatCannotStartIsLoggedAndTheAppKeepsRunning) {
    DiarioCapturado diario;
    TarefasRecusadas tarefas;
    int terminou = 0;
    Idioma::reabrirApp("/opt/Nembra.app", "/opt/Nembra.app/Contents/MacOS/Nembra", tarefas, [&] { ++terminou; });
    EXPECT_EQ(tarefas.chamadas, std::vector<std::string>{"/bin/sh"});
    // The callback that ends the app must not run when the shell did not start, or the user would
    // be left with no app at all.
    EXPECT_EQ(terminou, 0);
    EXPECT_EQ(diario.linhas(), (std::vector<plataforma::RegistroDoDiario>{
                                   {"com.sorvane.sorvkit", "sorvkit", plataforma::NivelDoDiario::erro,
                                    "reabrir para trocar o idioma: Permission denied"}}));
}

TEST(Idioma, TheRelaunchWaitsForThisProcessToEndThenRunsTheBundlesExecutable) {
    ArvoreTemporaria arvore;
    // A space, both kinds of quote and a command substitution: pasted into the script unescaped,
    // this path would break it or be partly run.
    const auto pacote = arvore / "Aplicativos/X y'z \"$(false)\".app";
    const auto marca = arvore / "relancado";
    const auto executavel = arvore.escrever(pacote / "Contents/MacOS/Nem bra",
                                            "#!/bin/sh\nprintf '%s' \"$0\" > '" + marca.string() + "'\n");
    std::filesystem::permissions(executavel, std::filesystem::perms::owner_all);

    // A short-lived process plays this one.
    QProcess esta;
    esta.start("/bin/sleep", {"30"});
    ASSERT_TRUE(esta.waitForStarted());
    TarefasDeOutroProcesso tarefas(static_cast<long>(esta.processId()));

    int terminou = 0;
    // The trailing slash must not keep the path from being recognised as a bundle. The call
    // returns with the callback already run, while the script goes on waiting.
    Idioma::reabrirApp(pacote.string() + "/", executavel, tarefas, [&] { ++terminou; });
    EXPECT_EQ(terminou, 1);
    EXPECT_FALSE(esperarAte([&] { return std::filesystem::exists(marca); }, 300));

    esta.kill();
    // Collecting the process matters: a killed child that nobody has waited for still exists as a
    // zombie, and kill -0 would go on succeeding.
    ASSERT_TRUE(esta.waitForFinished());
    // The shell creates the file before printf fills it, so existence alone could be seen too
    // early.
    ASSERT_TRUE(esperarAte([&] { return std::filesystem::exists(marca) && !conteudo(marca).empty(); }));
    EXPECT_EQ(conteudo(marca), executavel.string());
}
