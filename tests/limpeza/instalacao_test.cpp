// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <functional>
#include <sstream>

#include "plataforma/linux/aplicativos/aplicativos_abertos_proc.hpp"
#include "plataforma/linux/pacote/pacote_no_disco.hpp"
#include "programas/instalador/instalacao.hpp"
#include "tests/limpeza/processos.hpp"
#include "tests/plataforma/processo_filho.hpp"
#include "tests/support/ler_arquivo.hpp"

namespace I = lumora::Instalacao;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Gives each test a temporary folder holding a home of its own, a freshly built bundle and the
// paths that an install of it should fill. Tests install through instalar(), look at the files on
// disk and remove them through desinstalar(). The members are initialised in the order they are
// declared, each from those above it, so reordering them breaks the setup.
class Instalacao : public ::testing::Test {
protected:
    // Declared first because the paths below are built from it; being destroyed last, it deletes
    // the folder tree only after the other members are gone.
    QTemporaryDir pasta;
    fs::path raiz{pasta.path().toStdString()};
    I::Lugares lugares{raiz / "casa/Applications", raiz / "casa/.local/share", raiz / "casa/.config"};
    // The process id, as in "com.sorvane.teste.inst4242", keeps test processes that run side by
    // side from sharing an identifier, and the entry and service files take their names from it.
    std::string id = "com.sorvane.teste.inst" + std::to_string(getpid());
    // Built beside casa, not inside it, so a test can wipe the home and still have a bundle to
    // install.
    fs::path construido = montarPacote(raiz / "build", "Nembra", id, NEMBRA_COPIA_DE_PROVA);
    // The bundle keeps its folder name when installed, while the two files below are named after
    // the identifier.
    fs::path instalado = lugares.aplicativos / "Nembra.app";
    fs::path entrada = lugares.dados / "applications" / (id + ".desktop");
    fs::path servico = lugares.dados / "dbus-1/services" / (id + ".service");

    // A failed ASSERT in here leaves only this helper: the calling test records the failure and
    // runs on.
    void instalar() {
        fs::path onde;
        std::string erro;
        ASSERT_TRUE(I::instalar(construido, lugares, onde, erro)) << erro;
        EXPECT_EQ(onde, instalado);
    }
    // Returns the result instead of asserting, so the caller's own ASSERT can end the test.
    // Notices go straight into the caller's vector, which is not cleared here.
    bool desinstalar(std::vector<std::string>& avisos, std::string& erro) {
        plataforma::AplicativosAbertosProc abertos;
        return I::desinstalar(id, "Nembra.app", lugares, abertos, sorvkit::UmSoAberto::esperaNoLacoDeEventos(), avisos,
                              erro);
    }
};

}  // namespace

TEST_F(Instalacao, InstallsAndListsTheBundleThenReplacesItsOwnInstall) {
    instalar();
    const fs::path exe = instalado / "Contents/MacOS/Nembra";
    // The copy has to keep the owner's execute bit, or the launcher would name a program that
    // cannot be started.
    EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);
    // The newline in the searched text pins the end of the value, so a longer path or an added
    // argument would not match. The desktop entry carries a plain path bare, while the service
    // file below puts it in single quotes.
    EXPECT_NE(lerArquivo(entrada).find("Exec=" + exe.string() + "\n"), std::string::npos) << lerArquivo(entrada);
    EXPECT_NE(lerArquivo(entrada).find("DBusActivatable=true\n"), std::string::npos);
    EXPECT_NE(lerArquivo(servico).find("Exec='" + exe.string() + "'\n"), std::string::npos) << lerArquivo(servico);

    // Installing again replaces the earlier install as a whole, leftovers included.
    std::ofstream(instalado / "Contents/sobra") << "x";
    // The bundle already there has the same identifier, so this counts as replacing our own
    // install, not as something in the way.
    instalar();
    EXPECT_FALSE(fs::exists(instalado / "Contents/sobra"));
    EXPECT_TRUE(fs::exists(exe));
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(lugares.aplicativos)) nomes.push_back(e.path().filename().string());
    // Comparing the whole listing also catches a temporary or set-aside folder left beside the
    // bundle.
    EXPECT_EQ(nomes, std::vector<std::string>{"Nembra.app"});
}

TEST_F(Instalacao, AnythingElseInTheWayStopsItBeforeAnythingChanges) {
    struct Caso {
        const char* qual;
        std::function<void()> preparar;
        std::function<bool()> intacto;
    };
    // Each case puts one obstacle in place and then tells whether it is still as it was. The last
    // one also asks that no bundle exists, so the entry has to be checked before the bundle is
    // copied.
    const std::vector<Caso> casos{
        {"another app under the same name",
         [&] { montarPacote(lugares.aplicativos, "Nembra", "org.example.other", NEMBRA_COPIA_DE_PROVA); },
         [&] { return plataforma::PacoteNoDisco::lerIdentificador(instalado) == "org.example.other"; }},
        {"a plain folder",
         [&] { fs::create_directories(instalado), std::ofstream(instalado / "meu.txt") << "meu"; },
         [&] { return lerArquivo(instalado / "meu.txt") == "meu"; }},
        {"a link to our own bundle",
         [&] { fs::create_directories(lugares.aplicativos), fs::create_symlink(construido, instalado); },
         [&] { return fs::is_symlink(instalado); }},
        {"someone else's desktop entry",
         [&] { fs::create_directories(entrada.parent_path()), std::ofstream(entrada) << "[Desktop Entry]\nName=X\n"; },
         [&] { return lerArquivo(entrada) == "[Desktop Entry]\nName=X\n" && !fs::exists(instalado); }},
    };
    for (const auto& c : casos) {
        // Clears the previous case's obstacle, so that each refusal comes from this case alone.
        fs::remove_all(raiz / "casa");
        c.preparar();
        fs::path onde;
        std::string erro;
        EXPECT_FALSE(I::instalar(construido, lugares, onde, erro)) << c.qual;
        EXPECT_NE(erro.find("left alone"), std::string::npos) << c.qual << ": " << erro;
        EXPECT_TRUE(c.intacto()) << c.qual;
        // No case creates the service file, so finding one would mean the refused install had
        // written it.
        EXPECT_FALSE(fs::exists(servico)) << c.qual;
    }
    fs::path onde;
    std::string erro;
    // The foreign entry of the last case is still in place, yet the message is about the source: a
    // source that is no bundle is reported before the destination is.
    EXPECT_FALSE(I::instalar(raiz / "nada.app", lugares, onde, erro));
    EXPECT_NE(erro.find("is not a bundle"), std::string::npos) << erro;
}

TEST_F(Instalacao, UninstallQuitsTheAppAndRemovesOnlyWhatIsOurs) {
    instalar();
    // The settings' login item for this install, and the running app.
    fs::create_directories(lugares.configuracao / "autostart");
    // Its Exec points into the installed bundle, which is what sets it apart from the foreign
    // login item further down.
    const fs::path login = lugares.configuracao / "autostart" / (id + ".desktop");
    std::ofstream(login) << "[Desktop Entry]\nExec=" << (instalado / "Contents/MacOS/Nembra").string() << "\n";
    Filho aberto((instalado / "Contents/MacOS/Nembra").string(), {}, ambienteDeFilho(raiz / "casa"));
    // Waits until the app says it is running; uninstalling earlier could find no process to quit.
    ASSERT_EQ(aberto.linha(10s), "pronto");

    std::vector<std::string> avisos;
    std::string erro;
    ASSERT_TRUE(desinstalar(avisos, erro)) << erro;
    EXPECT_TRUE(aberto.fim(2s).has_value());
    EXPECT_FALSE(fs::exists(instalado));
    EXPECT_FALSE(fs::exists(entrada));
    EXPECT_FALSE(fs::exists(servico));
    EXPECT_FALSE(fs::exists(login));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(avisos.empty()) << avisos.front();
    // The Applications folder itself stays, even when our bundle was the last thing in it.
    EXPECT_TRUE(fs::is_directory(lugares.aplicativos));

    // Someone else's files at those places stay, and are reported.
    montarPacote(lugares.aplicativos, "Nembra", "org.example.other", NEMBRA_COPIA_DE_PROVA);
    // The stream creates no folders: this relies on the uninstall having removed the files and
    // left their folders.
    std::ofstream(entrada) << "[Desktop Entry]\nName=X\n";
    std::ofstream(login) << "[Desktop Entry]\nExec=/usr/bin/other\n";
    // Foreign files are no failure: the uninstall still succeeds and reports them through the
    // notices.
    ASSERT_TRUE(desinstalar(avisos, erro)) << erro;
    EXPECT_TRUE(fs::exists(instalado / "Contents/Info.plist"));
    EXPECT_TRUE(fs::exists(entrada));
    EXPECT_TRUE(fs::exists(login));
    // One notice each for the bundle, the entry and the login item. The service file was removed
    // earlier and not put back, so it adds none.
    EXPECT_EQ(avisos.size(), 3u);
}

TEST_F(Instalacao, TheInstallerProgramForTheCurrentUser) {
    // These variables lead the program to the same places as lugares, so its results can be
    // checked against the fixture's paths.
    const std::vector<std::string> ambiente{"HOME=" + (raiz / "casa").string(),
                                            "XDG_DATA_HOME=" + lugares.dados.string(),
                                            "XDG_CONFIG_HOME=" + lugares.configuracao.string()};
    const auto instalou = rodarFilho({NEMBRA_INSTALADOR, "instalar", construido.string()}, ambiente);
    EXPECT_EQ(instalou.codigo, 0);
    EXPECT_EQ(instalou.texto, "installed " + instalado.string() + "\n");
    EXPECT_TRUE(fs::exists(entrada));
    const auto removeu = rodarFilho({NEMBRA_INSTALADOR, "desinstalar", id, "Nembra.app"}, ambiente);
    EXPECT_EQ(removeu.codigo, 0);
    EXPECT_FALSE(fs::exists(instalado));
    EXPECT_FALSE(fs::exists(entrada));
    // Exit code 2 is for a command the program does not know, 1 for a known command that fails.
    EXPECT_EQ(rodarFilho({NEMBRA_INSTALADOR, "outra"}, ambiente).codigo, 2);
    // Joined to casa/Applications, "../x.app" would mean casa/x.app, so a name that leads out of
    // the folder has to be refused.
    EXPECT_EQ(rodarFilho({NEMBRA_INSTALADOR, "desinstalar", id, "../x.app"}, ambiente).codigo, 1);
}

// A package's launcher entry is the one a user's install writes, with the package's places in
// it: the same keys, the same actions, named in the same languages.
TEST_F(Instalacao, ThePackagesEntryIsTheUsersWithThePackagesPlaces) {
    // The translation and the icon must be in the bundle before it is installed, since both
    // entries are made from what the bundle holds.
    fs::create_directories(construido / "Contents/Resources/en.lproj");
    fs::copy_file(NEMBRA_QM_INGLES, construido / "Contents/Resources/en.lproj/Localizable.qm");
    const fs::path icones = construido / "Contents/Resources/icons/hicolor/scalable/apps";
    fs::create_directories(icones);
    // The icon is looked up by the identifier, so the file has to bear that name.
    std::ofstream(icones / (id + ".svg")) << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
    instalar();
    const fs::path saida = raiz / "sistema";
    std::string erro;
    ASSERT_TRUE(I::escreverEntradasDoSistema(construido, "/usr/lib/nembra/Nembra.app", "/usr/bin/nembra", saida, erro))
        << erro;
    const std::string doSistema = lerArquivo(saida / "applications" / (id + ".desktop"));

    std::string doUsuario = lerArquivo(entrada);
    auto trocar = [&](const std::string& de, const std::string& para) {
        // The search goes on behind the inserted text; otherwise a replacement that contains the
        // searched text would be found again without end.
        for (std::size_t i = doUsuario.find(de); i != std::string::npos; i = doUsuario.find(de, i + para.size()))
            doUsuario.replace(i, de.size(), para);
    };
    // Longest paths first. The icon and the program lie inside the bundle, so replacing the
    // bundle's path first would turn the program into
    // /usr/lib/nembra/Nembra.app/Contents/MacOS/Nembra, and the step to /usr/bin/nembra would find
    // nothing.
    trocar("Icon=" + (instalado / "Contents/Resources/icons/hicolor/scalable/apps" / (id + ".svg")).string(),
           "Icon=" + id);
    trocar((instalado / "Contents/MacOS/Nembra").string(), "/usr/bin/nembra");
    trocar(instalado.string(), "/usr/lib/nembra/Nembra.app");
    EXPECT_EQ(doSistema, doUsuario);
    // Equality alone would also hold if both entries lacked their actions, so the parts that
    // matter are looked for by themselves.
    for (const char* linha : {"\nActions=", "\n[Desktop Action ", "\nName[en]=Turn on for 30 min\n",
                              "\nExec=/usr/bin/nembra on 30m\n"})
        EXPECT_NE(doSistema.find(linha), std::string::npos) << linha << " is not in\n" << doSistema;
}

// A distribution's package lists the bundle where it installs it, started by its command and
// with the icon theme's icon; desktop-file-validate accepts the entry.
TEST_F(Instalacao, TheEntriesOfASystemInstall) {
    const fs::path saida = raiz / "sistema";
    std::string erro;
    ASSERT_TRUE(I::escreverEntradasDoSistema(construido, "/usr/lib/nembra/Nembra.app", "/usr/bin/nembra", saida, erro))
        << erro;
    const fs::path entradaDoSistema = saida / "applications" / (id + ".desktop");
    const std::string texto = lerArquivo(entradaDoSistema);
    EXPECT_NE(texto.find("Exec=/usr/bin/nembra\n"), std::string::npos) << texto;
    // A system entry names the icon by the identifier and leaves finding the file to the icon
    // theme, where a user's install writes the full path.
    EXPECT_NE(texto.find("Icon=" + id + "\n"), std::string::npos) << texto;
    EXPECT_NE(texto.find("DBusActivatable=true\n"), std::string::npos) << texto;
    const std::string servicoDoSistema = lerArquivo(saida / "dbus-1/services" / (id + ".service"));
    EXPECT_NE(servicoDoSistema.find("Name=" + id + "\n"), std::string::npos) << servicoDoSistema;
    EXPECT_NE(servicoDoSistema.find("Exec='/usr/bin/nembra'\n"), std::string::npos) << servicoDoSistema;
    const auto valida = rodarFilho({"/usr/bin/desktop-file-validate", entradaDoSistema.string()}, {});
    EXPECT_EQ(valida.codigo, 0) << valida.texto;

    // Nothing is written for something that is no bundle, or for paths that are not absolute.
    EXPECT_FALSE(I::escreverEntradasDoSistema(raiz / "nada.app", "/usr/lib/nembra/Nembra.app", "/usr/bin/nembra",
                                              raiz / "outra", erro));
    EXPECT_FALSE(I::escreverEntradasDoSistema(construido, "lib/nembra/Nembra.app", "/usr/bin/nembra", raiz / "outra",
                                              erro));
    // Both refused calls were given this folder; that it does not exist shows they stopped before
    // creating even the output folder.
    EXPECT_FALSE(fs::exists(raiz / "outra"));
    // The program writes the same.
    const auto programa = rodarFilho({NEMBRA_INSTALADOR, "entradas-do-sistema", construido.string(),
                                      "/usr/lib/nembra/Nembra.app", "/usr/bin/nembra", (raiz / "pelo-programa").string()},
                                     {});
    EXPECT_EQ(programa.codigo, 0) << programa.texto;
    EXPECT_EQ(lerArquivo(raiz / "pelo-programa/applications" / (id + ".desktop")), texto);
}
