// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "plataforma/linux/preferencias/plist_valor.hpp"
#include "plataforma/pacote.hpp"
#include "tests/plataforma/processo_filho.hpp"

using lumora::Valor;
using plataforma::Pacote;
namespace fs = std::filesystem;

namespace {

// Tests how a bundle is recognised from the path of its executable, and what it then answers about
// its identifier, languages, texts, resources and start command. The fixture lays out a small
// bundle on disk; a test changes its files or the stored defaults first and opens a Pacote
// afterwards. Languages and the defaults folder are passed in, so the user's own settings play no
// part, except in the test that starts a child process and sets its environment instead. The last
// two tests leave the fixture: one opens the bundle the build made, the other calls the language
// matcher with plain lists.
void escrever(const fs::path& p, const std::string& conteudo = "x") {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, closed at the end of this statement, so the content is written
    // out before anything else opens the file.
    std::ofstream(p, std::ios::binary) << conteudo;
}

// A bundle laid out like the one the build makes, in a folder of the test's own.
class PacoteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One letter is enough here: the path of the executable is what counts. The test that
        // really runs it overwrites this file.
        escrever(executavel());
        // pt-BR is the development region but gets no folder below, which lets the tests tell a
        // language known from the plist from one found on disk.
        escrever(contents() / "Info.plist",
                 plataforma::plist::paraXml({{"CFBundleIdentifier", "com.exemplo.prova"},
                                             {"CFBundleName", "Prova"},
                                             {"CFBundleVersion", "7"},
                                             {"CFBundleDevelopmentRegion", "pt-BR"}}));
        fs::create_directories(recursos() / "en.lproj");
        // A real compiled table, so that lookups in English give translated texts.
        fs::copy_file(NEMBRA_QM_INGLES, recursos() / "en.lproj" / "Localizable.qm");
        fs::create_directories(recursos() / "fr.lproj");
        // A folder without the .lproj ending, which must not be taken for a language.
        fs::create_directories(recursos() / "naoEhLocalizacao");
        escrever(recursos() / "falso.lproj");  // a file, not a folder
        escrever(recursos() / "Fontes" / "marca.woff2");
        escrever(recursos() / "geral.txt");
        // The same name as the file outside, to show which of the two a lookup prefers; so.txt, by
        // contrast, exists only inside language folders.
        escrever(recursos() / "en.lproj" / "geral.txt");
        escrever(recursos() / "en.lproj" / "so.txt");
        escrever(recursos() / "fr.lproj" / "so.txt");
    }

    fs::path raiz() const { return fs::path(temporaria_.path().toStdString()); }
    fs::path app() const { return raiz() / "Prova.app"; }
    fs::path contents() const { return app() / "Contents"; }
    fs::path recursos() const { return contents() / "Resources"; }
    fs::path executavel() const { return contents() / "MacOS" / "Prova"; }
    // SetUp does not create this folder, so a test starts with no stored preference unless it
    // writes one.
    fs::path defaults() const { return raiz() / "config"; }

    Pacote abrir(std::vector<std::string> idiomas = {"en-US", "en"}) const {
        return Pacote(executavel(), Pacote::Ambiente{std::move(idiomas), defaults()});
    }

    // Removes its folder when destroyed. GoogleTest builds a new fixture object for each test, so
    // no test sees files left by another.
    QTemporaryDir temporaria_;
};

}  // namespace

TEST_F(PacoteTest, ABundleIsFoundFromItsExecutable) {
    const Pacote p = abrir();
    EXPECT_TRUE(p.ehPacote());
    EXPECT_EQ(p.identificador(), "com.exemplo.prova");
    EXPECT_EQ(p.dominioDosDefaults(), "com.exemplo.prova");
    EXPECT_EQ(p.caminho(), app());
    EXPECT_EQ(p.executavel(), executavel());
    EXPECT_EQ(p.informacoes().at("CFBundleVersion"), Valor("7"));
    EXPECT_EQ(p.informacoes().size(), 4u);
    // en and fr come from their folders and pt-BR from the development region; the file
    // falso.lproj and the folder without the ending are left out.
    EXPECT_EQ(p.localizacoes(), (std::vector<std::string>{"en", "fr", "pt-BR"}));
}

// A package puts a command on the PATH that leads to the bundle's executable; desktop entries
// start that command, but only while it still leads to this copy.
TEST_F(PacoteTest, TheProgramAnEntryStartsIsThePackagesCommandWhenItLeadsHere) {
    const fs::path comando = raiz() / "bin" / "prova";
    fs::create_directories(comando.parent_path());
    fs::create_symlink(executavel(), comando);
    const fs::path outro = raiz() / "bin" / "outro";
    // It exists, so the case that uses it fails on where it leads and not on a missing file.
    escrever(outro);
    // The light command beside the executable, which hands a start over to it.
    const fs::path leve = executavel().parent_path() / "nembra-comando";
    escrever(leve);
    const fs::path comandoLeve = raiz() / "bin" / "leve";
    fs::create_symlink(leve, comandoLeve);
    struct Caso {
        const char* nome;
        // nullopt leaves the key out of the plist, which is a different case from an empty text.
        std::optional<std::string> valor;
        fs::path esperado;
    };
    // An accepted command is returned as the link itself, not as the file it leads to. The other
    // cases fall back to the executable.
    const std::vector<Caso> casos{
        {"no command named", std::nullopt, executavel()},
        {"a link to the executable", comando.string(), comando},
        {"a link to the light command beside it", comandoLeve.string(), comandoLeve},
        {"the executable itself", executavel().string(), executavel()},
        {"another program", outro.string(), executavel()},
        {"a command that is gone", (raiz() / "bin" / "sumiu").string(), executavel()},
        {"a relative path", "bin/prova", executavel()},
        {"an empty text", "", executavel()},
    };
    for (const auto& c : casos) {
        // Built anew for each case and written over the old plist, so a command from the previous
        // case cannot linger.
        Valor::Dicionario info{{"CFBundleIdentifier", "com.exemplo.prova"}};
        if (c.valor) info.emplace("NembraComando", *c.valor);
        escrever(contents() / "Info.plist", plataforma::plist::paraXml(info));
        EXPECT_EQ(abrir().programaDeInicio(), c.esperado) << c.nome;
    }
}

// A bundle needs three things at once: a folder ending in .app, a Contents/Info.plist and the
// executable in Contents/MacOS. Apart from the plain folder, each case breaks just one of them, so
// a failure points at the rule that was lost.
TEST_F(PacoteTest, AnythingElseIsABareExecutable) {
    struct Caso {
        const char* nome;
        fs::path executavel;
        fs::path pasta;
    };
    escrever(raiz() / "bin" / "programa");
    escrever(raiz() / "SemPlist.app" / "Contents" / "MacOS" / "SemPlist");
    escrever(raiz() / "SemApp" / "Contents" / "MacOS" / "SemApp");
    // The plist is valid here, so only the missing .app ending can rule this one out.
    escrever(raiz() / "SemApp" / "Contents" / "Info.plist", plataforma::plist::paraXml({{"CFBundleIdentifier", "x"}}));
    escrever(raiz() / "Fora.app" / "Contents" / "Fora");
    escrever(raiz() / "Fora.app" / "Contents" / "Info.plist", plataforma::plist::paraXml({{"CFBundleIdentifier", "y"}}));
    const Caso casos[] = {
        {"plain folder", raiz() / "bin" / "programa", raiz() / "bin"},
        {"no Info.plist", raiz() / "SemPlist.app" / "Contents" / "MacOS" / "SemPlist",
         raiz() / "SemPlist.app" / "Contents" / "MacOS"},
        {"folder without .app", raiz() / "SemApp" / "Contents" / "MacOS" / "SemApp", raiz() / "SemApp" / "Contents" / "MacOS"},
        {"not in MacOS", raiz() / "Fora.app" / "Contents" / "Fora", raiz() / "Fora.app" / "Contents"},
    };
    for (const auto& c : casos) {
        const Pacote p(c.executavel, {{"en"}, defaults()});
        EXPECT_FALSE(p.ehPacote()) << c.nome;
        EXPECT_EQ(p.identificador(), std::nullopt) << c.nome;
        EXPECT_TRUE(p.informacoes().empty()) << c.nome;
        EXPECT_EQ(p.caminho(), c.pasta) << c.nome;
        // Without an identifier the defaults go under the file name of the executable, for example
        // programa.
        EXPECT_EQ(p.dominioDosDefaults(), c.executavel.filename().string()) << c.nome;
        // English was asked for, but a bare executable has no localisations to offer, and so its
        // texts come back as their keys.
        EXPECT_TRUE(p.localizacoesPreferidas().empty()) << c.nome;
        EXPECT_EQ(p.textos().texto("Acordado até %@"), "Acordado até %@") << c.nome;
    }
}

// It is the presence of Info.plist that makes a bundle; its content only supplies the values. With
// none readable, the domain falls back to the name of the executable.
TEST_F(PacoteTest, AnUnreadableInfoPlistLeavesABundleWithoutIdentifier) {
    escrever(contents() / "Info.plist", "estragado");
    const Pacote p = abrir();
    EXPECT_TRUE(p.ehPacote());
    EXPECT_EQ(p.identificador(), std::nullopt);
    EXPECT_EQ(p.dominioDosDefaults(), "Prova");
    // pt-BR is missing because it was known only through the development region in the plist.
    EXPECT_EQ(p.localizacoes(), (std::vector<std::string>{"en", "fr"}));
}

// The user's languages are tried in order against en, fr and pt-BR. A list stored under
// AppleLanguages replaces them if it is non-empty and holds only texts, and the development region
// answers when nothing matches. For example, a stored ja with the user on en gives pt-BR, not en,
// because the user's list is no longer consulted.
TEST_F(PacoteTest, PreferredLocalisations) {
    struct Caso {
        const char* nome;
        // Empty means that nothing is stored, unlike a stored empty list, which is a case of its
        // own.
        std::optional<Valor> override;
        std::vector<std::string> usuario;
        std::vector<std::string> esperado;
    };
    const Caso casos[] = {
        {"user's English", {}, {"en-US", "en"}, {"en"}},
        {"user's regional French", {}, {"fr-CA"}, {"fr"}},
        {"user's Portuguese of another region", {}, {"pt-PT", "pt"}, {"pt-BR"}},
        {"script and region", {}, {"pt-Latn-BR"}, {"pt-BR"}},
        {"case and underscore", {}, {"EN_gb"}, {"en"}},
        {"several, in order", {}, {"de", "fr", "en"}, {"fr", "en"}},
        {"nothing matches: the development region", {}, {"de-DE", "ja"}, {"pt-BR"}},
        {"the C locale", {}, {"C"}, {"pt-BR"}},
        {"no languages at all", {}, {}, {"pt-BR"}},
        {"override to English", Valor::Lista{"en"}, {"pt-BR"}, {"en"}},
        {"override to Portuguese", Valor::Lista{"pt-BR"}, {"en-US", "en"}, {"pt-BR"}},
        {"override matching nothing", Valor::Lista{"ja"}, {"en"}, {"pt-BR"}},
        {"empty override", Valor::Lista{}, {"fr"}, {"fr"}},
        {"override not a list", Valor("en"), {"fr"}, {"fr"}},
        {"override with a non-text", Valor::Lista{"en", 1}, {"fr"}, {"fr"}},
    };
    for (const auto& c : casos) {
        // Drops what the previous case stored; otherwise its override would decide this case as
        // well.
        fs::remove_all(defaults());
        if (c.override) plataforma::DefaultsEmPlist(defaults(), "com.exemplo.prova").gravar("AppleLanguages", *c.override);
        EXPECT_EQ(abrir(c.usuario).localizacoesPreferidas(), c.esperado) << c.nome;
    }
}

TEST_F(PacoteTest, TheTableOfTheFirstPreferredLocalisation) {
    const Pacote ingles = abrir({"en"});
    EXPECT_EQ(ingles.textos().texto("Acordado até %@"), "Awake until %@");
    // A key without a translation is returned unchanged.
    EXPECT_EQ(ingles.textos().texto("chave sem tradução"), "chave sem tradução");
    EXPECT_EQ(ingles.textos().inteiro(1234), "1,234");

    const Pacote portugues = abrir({"pt-BR"});
    // There is no Portuguese table: the keys are themselves the Portuguese texts. The number below
    // shows that the formatting still follows the language.
    EXPECT_EQ(portugues.textos().texto("Acordado até %@"), "Acordado até %@");
    EXPECT_EQ(portugues.textos().inteiro(1234), "1.234");

    // French has a folder but no table: keys, with French numbers.
    const Pacote frances = abrir({"fr"});
    EXPECT_EQ(frances.textos().texto("Nembra: ligado"), "Nembra: ligado");
    EXPECT_EQ(frances.textos().inteiro(-5), "-5");
}

TEST_F(PacoteTest, ResourcesOutsideLocalisationsFirstThenThePreferredOnes) {
    const Pacote ingles = abrir({"en"});
    // Both geral.txt files exist, and the one outside the language folders wins.
    EXPECT_EQ(ingles.recurso("geral", "txt"), recursos() / "geral.txt");
    // The extension may come with its dot, or, as in the next call, as part of the name.
    EXPECT_EQ(ingles.recurso("geral", ".txt"), recursos() / "geral.txt");
    EXPECT_EQ(ingles.recurso("geral.txt"), recursos() / "geral.txt");
    EXPECT_EQ(ingles.recurso("so", "txt"), recursos() / "en.lproj" / "so.txt");
    EXPECT_EQ(ingles.recurso("marca", "woff2", "Fontes"), recursos() / "Fontes" / "marca.woff2");
    // Subfolders are not searched unless they are named.
    EXPECT_EQ(ingles.recurso("marca", "woff2"), std::nullopt);
    EXPECT_EQ(ingles.recurso("falta", "txt"), std::nullopt);
    EXPECT_EQ(ingles.recurso("", "txt"), std::nullopt);
    // Joining an absolute path with std::filesystem discards the folder before it, so without a
    // check this would reach a file outside the bundle.
    EXPECT_EQ(ingles.recurso("passwd", "", "/etc"), std::nullopt);
    EXPECT_EQ(abrir({"fr"}).recurso("so", "txt"), recursos() / "fr.lproj" / "so.txt");
    // Portuguese has no folder of its own here: nothing localised is found for it.
    EXPECT_EQ(abrir({"pt-BR"}).recurso("so", "txt"), std::nullopt);
}

TEST_F(PacoteTest, TheMainBundleOfARunningProgram) {
    // The helper copied into the fixture bundle finds that bundle from /proc/self/exe, and its
    // standard store is the bundle identifier's domain in $XDG_CONFIG_HOME.
    fs::copy_file(NEMBRA_AJUDANTE, executavel(), fs::copy_options::overwrite_existing);
    // The owner needs the execute bit for the copy to be started as a program.
    fs::permissions(executavel(), fs::perms::owner_all);
    // The stored list decides the child's language, which is why preferida=en is expected whatever
    // the locale of the machine.
    plataforma::DefaultsEmPlist(defaults(), "com.exemplo.prova").gravar("AppleLanguages", Valor::Lista{"en"});
    const auto saida = rodarFilho({executavel().string(), "pacote"}, {"XDG_CONFIG_HOME=" + defaults().string()});
    ASSERT_EQ(saida.codigo, 0) << saida.texto;
    EXPECT_EQ(saida.texto, "identificador=com.exemplo.prova\n"
                           "caminho=" + app().string() + "\n"
                           "executavel=" + executavel().string() + "\n"
                           "preferida=en\n"
                           "texto=Awake until %@\n");
    // Nothing in this process writes visto, so finding it shows that the child used the same
    // folder and domain.
    EXPECT_EQ(plataforma::DefaultsEmPlist(defaults(), "com.exemplo.prova").objeto("visto"), Valor(true));

    // Run from where the build left it, the helper is a bare executable named after its file.
    const auto solto = rodarFilho({NEMBRA_AJUDANTE, "pacote"},
                                  {"XDG_CONFIG_HOME=" + defaults().string(), "LANGUAGE=", "LC_ALL=", "LANG=pt_BR.UTF-8"});
    ASSERT_EQ(solto.codigo, 0) << solto.texto;
    // The helper prints a dash where there is no identifier.
    EXPECT_NE(solto.texto.find("identificador=-\n"), std::string::npos) << solto.texto;
    EXPECT_NE(solto.texto.find("caminho=" + fs::path(NEMBRA_AJUDANTE).parent_path().string() + "\n"), std::string::npos)
        << solto.texto;
    EXPECT_NE(solto.texto.find("texto=Acordado até %@\n"), std::string::npos) << solto.texto;
    // The domain is now the file name, so this value cannot be the one left by the first run.
    EXPECT_EQ(plataforma::DefaultsEmPlist(defaults(), "ajudante_plataforma").objeto("visto"), Valor(true));
}

TEST(PacoteDaCompilacao, TheBuiltBundleDescribesItself) {
    // An empty defaults folder keeps a language stored by the user from changing the result.
    QTemporaryDir vazia;
    const Pacote p(fs::path(NEMBRA_PACOTE) / "Contents" / "MacOS" / "Nembra",
                   {{"en-US", "en"}, fs::path(vazia.path().toStdString())});
    // Asserted, because the at() calls below would throw on the empty map of a bare executable.
    ASSERT_TRUE(p.ehPacote());
    EXPECT_EQ(p.identificador(), "com.sorvane.nembra");
    const auto& info = p.informacoes();
    EXPECT_EQ(info.at("CFBundleName"), Valor("Nembra"));
    EXPECT_EQ(info.at("CFBundleDisplayName"), Valor("Nembra"));
    EXPECT_EQ(info.at("CFBundleShortVersionString"), Valor(NEMBRA_VERSAO));
    // como gives a null pointer when the value is of another type, so this has to hold before the
    // next line dereferences it.
    ASSERT_NE(info.at("CFBundleVersion").como<std::string>(), nullptr);
    EXPECT_FALSE(info.at("CFBundleVersion").como<std::string>()->empty());
    EXPECT_EQ(info.at("CFBundleDevelopmentRegion"), Valor("pt-BR"));
    EXPECT_EQ(info.at("NSHumanReadableCopyright"), Valor("© 2026 Sorvane"));
    EXPECT_EQ(p.localizacoes(), (std::vector<std::string>{"en", "pt-BR"}));
    EXPECT_EQ(p.textos().texto("Nembra: ligado"), "Nembra: on");
    EXPECT_EQ(Pacote(p.executavel(), {{"pt-BR"}, fs::path(vazia.path().toStdString())}).textos().texto("Nembra: ligado"),
              "Nembra: ligado");
}

// An exact match wins, then a closer form, then any offer of the same language: pt-Latn-BR finds
// pt-BR by leaving out the script, pt-PT takes plain pt over pt-BR, and zh-TW settles for zh-Hans.
TEST(LocalizacoesQueServem, EachLanguageFindsItsBestMatch) {
    const std::vector<std::string> ofertas{"en", "en-GB", "pt", "pt-BR", "zh-Hans"};
    EXPECT_EQ(plataforma::localizacoesQueServem({"en-GB"}, ofertas), std::vector<std::string>{"en-GB"});
    EXPECT_EQ(plataforma::localizacoesQueServem({"en-AU"}, ofertas), std::vector<std::string>{"en"});
    EXPECT_EQ(plataforma::localizacoesQueServem({"pt-Latn-BR"}, ofertas), std::vector<std::string>{"pt-BR"});
    EXPECT_EQ(plataforma::localizacoesQueServem({"pt-PT"}, ofertas), std::vector<std::string>{"pt"});
    EXPECT_EQ(plataforma::localizacoesQueServem({"zh-TW"}, ofertas), std::vector<std::string>{"zh-Hans"});
    // en and en-US both lead to en, which is listed once, at its first position.
    EXPECT_EQ(plataforma::localizacoesQueServem({"en", "en-US", "pt"}, ofertas), (std::vector<std::string>{"en", "pt"}));
    // No fallback here: the development region is added by Pacote, not by the matcher.
    EXPECT_TRUE(plataforma::localizacoesQueServem({"", "de"}, ofertas).empty());
}
