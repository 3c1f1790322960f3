// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>

#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"
#include "plataforma/linux/sessao/servico_de_login_xdg.hpp"
#include "tests/support/arvore_temporaria.hpp"
#include "tests/support/ler_arquivo.hpp"
#include "tests/support/validador_de_desktop.hpp"

using plataforma::EntradaDesktop;
using plataforma::ServicoDeLoginXdg;
using Estado = plataforma::ServicoDeLogin::Estado;
namespace fs = std::filesystem;

namespace {

// Checks how a login item is kept as a desktop entry in an autostart folder. The ExecDoAutostart
// tests look only at the text that textoDaEntrada builds, or at the reason it gives for refusing.
// The Autostart tests go through the disk: registrar writes that text, estado reads the file back
// to tell on from off, and desregistrar removes it, but only when the file is the service's own.
// The last test hands the written entry to a validator and to systemd's own generator, so it needs
// that generator installed.
constexpr const char* identificador = "com.sorvane.nembra";

// Stands in for the desktop's URL opener: it records what it was asked to open and reports
// success, so a test can read the exact URL and no real window appears.
struct UrlsAbertas : plataforma::Urls {
    std::vector<std::string> abertas;
    bool abrir(const std::string& url) override {
        abertas.push_back(url);
        return true;
    }
    std::optional<std::string> aplicativoPara(const std::string&) override { return std::nullopt; }
};

// The baseline app of these tests. Only the executable varies, while the identifier stays the
// same, so two services made from different paths still share one entry file.
ServicoDeLoginXdg::Aplicativo nembra(fs::path executavel = "/opt/Nembra.app/Contents/MacOS/Nembra") {
    return {identificador, "Nembra", std::move(executavel), "/opt/Nembra.app/Contents/Resources/olho.svg"};
}

// Gives each test a temporary tree of its own, with the autostart folder inside it, so nothing
// reaches the real user's login items. The folder is named here but not created: a test that needs
// it missing or blocked can count on that.
class Autostart : public ::testing::Test {
protected:
    // Takes pasta as it stands at the call, so a test that wants another folder has to assign it
    // before calling this.
    ServicoDeLoginXdg servico(ServicoDeLoginXdg::Aplicativo app = nembra()) const {
        return ServicoDeLoginXdg(pasta, std::move(app), urls);
    }
    // The names found in the autostart folder. The error code keeps a missing folder from
    // throwing: the list is then simply empty.
    std::vector<fs::path> arquivos() const {
        std::vector<fs::path> lista;
        std::error_code e;
        for (const auto& a : fs::directory_iterator(pasta, e)) lista.push_back(a.path().filename());
        return lista;
    }

    // Must stay declared ahead of pasta and entrada: members are initialised in order of
    // declaration, and both paths are built from it.
    ArvoreTemporaria arvore;
    fs::path pasta = arvore / "config/autostart";
    // Worked out once from the initial pasta; assigning pasta later does not move it.
    fs::path entrada = pasta / "com.sorvane.nembra.desktop";
    std::shared_ptr<UrlsAbertas> urls = std::make_shared<UrlsAbertas>();
};

}  // namespace

TEST(ExecDoAutostart, ReservedCharactersAreQuotedAndReadBackWhole) {
    struct Caso {
        const char* caminho;
        const char* exec;  // as written in the file
    };
    // Each case pairs a path with the exact Exec value. A space or a reserved character puts the
    // whole path in double quotes. For a "%" or "=" in a folder's name, the folder goes into env's
    // --chdir with "%" doubled, and the program becomes ./Nembra.
    for (const Caso c : {
             Caso{"/opt/Nembra.app/Contents/MacOS/Nembra", "/opt/Nembra.app/Contents/MacOS/Nembra"},
             Caso{"/home/ana/Meus Apps/Nembra.app/Contents/MacOS/Nembra",
                  R"("/home/ana/Meus Apps/Nembra.app/Contents/MacOS/Nembra")"},
             Caso{"/home/ana/it's/Nembra", R"("/home/ana/it's/Nembra")"},
             // The quoting's backslash is itself escaped as a string value: readers refuse "\$".
             Caso{"/home/ana/$HOME/Nembra", R"("/home/ana/\\$HOME/Nembra")"},
             Caso{"/home/ana/a\"b`c/Nembra", R"("/home/ana/a\\"b\\`c/Nembra")"},
             // A backslash is escaped by the quoting, then again as a string value.
             Caso{"/home/ana/a\\b/Nembra", R"("/home/ana/a\\\\b/Nembra")"},
             Caso{"/home/ana/a;b|c&d/Nembra", R"("/home/ana/a;b|c&d/Nembra")"},
             // A folder that the program's place may not name: the program starts from there.
             Caso{"/home/ana/100% = x/Nembra", R"(/usr/bin/env "--chdir=/home/ana/100%% = x" ./Nembra)"},
         }) {
        std::string erro;
        const auto texto = ServicoDeLoginXdg::textoDaEntrada(nembra(c.caminho), erro);
        ASSERT_TRUE(texto) << c.caminho << ": " << erro;
        // Both sides go through the same reader, so this compares values after the string escapes
        // are undone: the file's "\\$HOME" is read as "\$HOME" on either side.
        EXPECT_EQ(EntradaDesktop::valor(*texto, "Exec").value_or("?"),
                  // The reader undoes the string escapes only.
                  EntradaDesktop::valor("[Desktop Entry]\nExec=" + std::string(c.exec), "Exec").value_or("!"))
            << c.caminho;
        // Looks for the raw line as well, since two different spellings could read back as the
        // same value. The line breaks around it make sure that nothing precedes or follows the
        // value.
        EXPECT_NE(texto->find("\nExec=" + std::string(c.exec) + "\n"), std::string::npos) << *texto;
        // Another reader of Exec lines finds the same program.
        const auto lida = EntradaDesktop::ler(*texto, identificador);
        ASSERT_TRUE(lida);
        const std::string nome = fs::path(c.caminho).filename().string();
        // Holds for the env form too: the reader has to see past /usr/bin/env and its --chdir to
        // name Nembra as the program.
        EXPECT_EQ(lida->programa(), nome) << c.caminho;
    }
}

TEST(ExecDoAutostart, TheWholeEntry) {
    std::string erro;
    // The full text pins down the order of the keys and the final line break. The last key carries
    // the identifier, and a file whose mark names another identifier is treated as someone else's.
    EXPECT_EQ(ServicoDeLoginXdg::textoDaEntrada(nembra(), erro),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.4\n"
              "Name=Nembra\n"
              "Exec=/opt/Nembra.app/Contents/MacOS/Nembra\n"
              "Icon=/opt/Nembra.app/Contents/Resources/olho.svg\n"
              "X-SorvKit-AbrirComMac=com.sorvane.nembra\n");

    auto semIcone = nembra();
    // An empty icon leaves out its whole line, while an empty name gets a replacement, so the
    // entry still has a Name.
    semIcone.icone.clear();
    semIcone.nome.clear();
    const auto texto = ServicoDeLoginXdg::textoDaEntrada(semIcone, erro);
    ASSERT_TRUE(texto);
    EXPECT_EQ(texto->find("Icon="), std::string::npos);
    EXPECT_EQ(EntradaDesktop::valor(*texto, "Name"), "Nembra");  // the executable's name
}

TEST(ExecDoAutostart, PathsNoEntryCanHoldAreRefusedWithAReason) {
    // In order: a relative path, a "=" in the program's own name, bytes that are not UTF-8, a
    // control character, an empty path, a line break and a tab. A "=" in a folder can be moved
    // into --chdir, but in the program's name it cannot, as env would take the argument for a
    // variable assignment.
    for (const char* caminho : {"Nembra.app/Contents/MacOS/Nembra", "/opt/a/b=Nembra", "/opt/\xff\xfe/Nembra",
                                "/opt/sino\x07/Nembra", "", "/home/ana/linha\nnova/Nembra", "/home/ana/tab\there/Nembra"}) {
        std::string erro;
        EXPECT_FALSE(ServicoDeLoginXdg::textoDaEntrada(nembra(caminho), erro)) << caminho;
        EXPECT_FALSE(erro.empty()) << caminho;
    }
    // A good path is not enough: the identifier is needed too, and the reason has to name it.
    auto semId = nembra();
    semId.identificador.reset();
    std::string erro;
    EXPECT_FALSE(ServicoDeLoginXdg::textoDaEntrada(semId, erro));
    EXPECT_NE(erro.find("identificador"), std::string::npos) << erro;
}

TEST_F(Autostart, RegisteringWritesTheEntryThatUnregisteringRemoves) {
    auto s = servico();
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    EXPECT_EQ(s.arquivo(), entrada);

    // Both registrar and desregistrar return the reason for a failure, so nullopt means that it
    // worked.
    ASSERT_EQ(s.registrar(), std::nullopt);  // the folder is created on the way
    EXPECT_EQ(s.estado(), Estado::habilitado);
    std::string erro;
    EXPECT_EQ(lerArquivo(entrada), ServicoDeLoginXdg::textoDaEntrada(nembra(), erro));
    EXPECT_EQ(arquivos(), std::vector<fs::path>{entrada.filename()});  // no temporary file left

    // Registering again rewrites our own entry, for instance after the app moved.
    auto movido = servico(nembra("/home/ana/Apps/Nembra.app/Contents/MacOS/Nembra"));
    // The file on disk still holds the old Exec here. It is replaced all the same, so an entry is
    // known as ours by something other than its program's path.
    ASSERT_EQ(movido.registrar(), std::nullopt);
    EXPECT_EQ(EntradaDesktop::valor(lerArquivo(entrada), "Exec"), "/home/ana/Apps/Nembra.app/Contents/MacOS/Nembra");

    // This service was made with the old path, yet it removes the entry that the moved one wrote.
    ASSERT_EQ(s.desregistrar(), std::nullopt);
    EXPECT_FALSE(fs::exists(entrada));
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    EXPECT_EQ(s.desregistrar(), std::nullopt);  // nothing left to remove
}

TEST_F(Autostart, OurEntryHiddenByTheSessionIsOffAndRegisteringTurnsItOn) {
    auto s = servico();
    ASSERT_EQ(s.registrar(), std::nullopt);
    // What a startup-applications tool does to switch an entry off.
    arvore.escrever(entrada.lexically_relative(arvore.raiz()), lerArquivo(entrada) + "Hidden=true\n");
    // The mark is still in the file, so the entry remains ours though it counts as off; that is
    // what lets the next call overwrite it.
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    ASSERT_EQ(s.registrar(), std::nullopt);
    EXPECT_EQ(s.estado(), Estado::habilitado);
    // The file is written anew rather than amended, so the added key is gone.
    EXPECT_EQ(EntradaDesktop::valor(lerArquivo(entrada), "Hidden"), std::nullopt);
}

TEST_F(Autostart, AUsersOwnFileUnderOurNameIsNeverTouched) {
    // The state expected of each file also decides, below, which operation is tried on it.
    struct Caso {
        const char* nome;
        std::string texto;
        Estado estado;
    };
    const std::string marcaDeOutro = "X-SorvKit-AbrirComMac=com.sorvane.outro\n";
    for (const Caso& c : {
             Caso{"enabled", "[Desktop Entry]\nType=Application\nName=Meu Nembra\nExec=nembra --quieto\n",
                  Estado::habilitado},
             Caso{"hidden", "[Desktop Entry]\nType=Application\nExec=nembra\nHidden=true\n", Estado::naoRegistrado},
             Caso{"other mark", "[Desktop Entry]\nType=Application\nExec=nembra\n" + marcaDeOutro, Estado::habilitado},
             Caso{"no group", "Exec=nembra\n", Estado::naoRegistrado},
         }) {
        const auto relativo = entrada.lexically_relative(arvore.raiz());
        arvore.escrever(relativo, c.texto);
        auto s = servico();
        EXPECT_EQ(s.estado(), c.estado) << c.nome;
        // Tries the operation that would change something: removing where the file counts as on,
        // writing where it counts as off. "hidden" is off, for example, so registrar is the one
        // that has to refuse.
        const auto erro = c.estado == Estado::habilitado ? s.desregistrar() : s.registrar();
        ASSERT_TRUE(erro) << c.nome;
        // The reason names the file in the way, so the user can find it.
        EXPECT_NE(erro->find(entrada.string()), std::string::npos) << *erro;
        EXPECT_EQ(lerArquivo(entrada), c.texto) << c.nome;
        EXPECT_EQ(s.estado(), c.estado) << c.nome;
    }

    // A link the user made to our very text is still the user's.
    std::string erro;
    // The target holds exactly what registrar would write, so only the link itself tells it from
    // our own entry.
    const auto alvo = arvore.escrever("dotfiles/nembra.desktop", *ServicoDeLoginXdg::textoDaEntrada(nembra(), erro));
    arvore.ligar(entrada.lexically_relative(arvore.raiz()), alvo);
    auto s = servico();
    EXPECT_EQ(s.estado(), Estado::habilitado);
    EXPECT_TRUE(s.desregistrar());
    // Neither the link nor the file it leads to may go.
    EXPECT_TRUE(fs::is_symlink(entrada));
    EXPECT_TRUE(fs::exists(alvo));
}

TEST_F(Autostart, AFolderThatCannotBeWrittenGivesTheReasonAndChangesNothing) {
    // A file where the folder should be: refused even to a privileged user.
    arvore.escrever("config/autostart", "não é uma pasta");
    auto s = servico();
    const auto erro = s.registrar();
    ASSERT_TRUE(erro);
    EXPECT_NE(erro->find(pasta.string()), std::string::npos) << *erro;
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    EXPECT_EQ(lerArquivo(pasta), "não é uma pasta");

    // A folder of the entry's name: not ours to replace.
    arvore.apagar("config/autostart");
    arvore.pasta(entrada.lexically_relative(arvore.raiz()));
    // What stands in the way is now a folder at the entry's own path, so registering fails at a
    // later point than before.
    EXPECT_TRUE(s.registrar());
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    EXPECT_TRUE(fs::is_directory(entrada));
    // The failed attempt leaves no temporary file beside the folder.
    EXPECT_EQ(arquivos(), std::vector<fs::path>{entrada.filename()});
}

TEST_F(Autostart, WithoutAnIdentifierThereIsNoEntry) {
    auto app = nembra();
    app.identificador.reset();
    auto s = servico(app);
    EXPECT_EQ(s.arquivo(), std::nullopt);
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    const auto erro = s.registrar();
    ASSERT_TRUE(erro);
    EXPECT_NE(erro->find("identificador"), std::string::npos);
    // The refusal comes before anything is created, the autostart folder included.
    EXPECT_FALSE(fs::exists(pasta));
}

TEST_F(Autostart, TheSettingsOpenTheAutostartFolder) {
    // The space shows that the path is percent-encoded in the URL: "config dir" has to come out as
    // "config%20dir".
    pasta = arvore / "config dir/autostart";
    auto s = servico();
    s.abrirAjustes();
    // The folder did not exist before, so opening the settings has to create it; otherwise the
    // file manager would be sent to a missing place.
    EXPECT_TRUE(fs::is_directory(pasta));
    EXPECT_EQ(urls->abertas, std::vector<std::string>{"file://" + (arvore.raiz() / "config%20dir/autostart").string()});
}

namespace {

constexpr const char* gerador = "/usr/lib/systemd/user-generators/systemd-xdg-autostart-generator";

// systemd's generator for the login items of a session, run on `config` as the user's config
// folder (with no system-wide ones): the units it makes, by file name, with their text.
std::map<std::string, std::string> unidadesDoGerador(const ArvoreTemporaria& arvore, const fs::path& config) {
    const fs::path saida = arvore / "unidades";
    // Units from an earlier run would be counted as if this run had made them.
    fs::remove_all(saida);
    fs::create_directories(saida);
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("XDG_CONFIG_HOME", QString::fromStdString(config.string()));
    // Nothing creates this folder, so the machine's own login items stay out of the result.
    ambiente.insert("XDG_CONFIG_DIRS", QString::fromStdString((arvore / "sem-sistema").string()));
    p.setProcessEnvironment(ambiente);
    const QString pasta = QString::fromStdString(saida.string());
    // A generator takes three output folders, for normal, early and late priority. Giving the same
    // one three times gathers every unit in one place.
    p.start(gerador, {pasta, pasta, pasta});
    std::map<std::string, std::string> unidades;
    // A start that fails or a run over 30 seconds also ends here. The failure is recorded because
    // the empty map alone would satisfy a caller that expects no units.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << "the generator failed: " << p.readAllStandardError().toStdString();
        return unidades;
    }
    for (const auto& a : fs::directory_iterator(saida)) {
        if (a.is_regular_file()) unidades[a.path().filename().string()] = lerArquivo(a.path());
    }
    return unidades;
}

}  // namespace

// The entry we write is one the desktops' own tools accept: the validator passes it, and
// systemd's generator, which starts login items on sessions run by systemd, makes the unit
// that starts our program; once unregistered, or hidden by the user, it makes none.
TEST_F(Autostart, TheDesktopsToolsAcceptTheLoginItemAndStartItsProgram) {
    ASSERT_TRUE(fs::exists(gerador)) << "systemd's xdg-autostart generator is needed";
    const fs::path config = arvore / "config";
    // The generator builds this name from the entry's file name, without its ".desktop".
    const std::string unidade = "app-com.sorvane.nembra@autostart.service";
    struct Caso {
        const char* pasta;
        std::string execStart;  // after the root, as the generator writes it
    };
    const std::string r = arvore.raiz().string();
    // The leading ":" tells systemd not to expand variables in the command. In the last case the
    // entry holds "100%%", which the generator reads as a single "%" and then doubles again for
    // the unit.
    for (const Caso& c : {
             Caso{"Apps", ":" + r + "/Apps/Nembra"},
             Caso{"Meus Apps", ":\"" + r + "/Meus Apps/Nembra\""},
             Caso{"ção_日本", ":" + r + "/ção_日本/Nembra"},
             // systemd doubles "%" for its own specifiers.
             Caso{"100% = certo", ":/usr/bin/env \"--chdir=" + r + "/100%% = certo\" ./Nembra"},
         }) {
        const fs::path programa = arvore / c.pasta / "Nembra";
        arvore.escrever(programa.lexically_relative(arvore.raiz()), "#!/bin/sh\n");
        fs::permissions(programa, fs::perms::owner_all);
        const fs::path icone = arvore / c.pasta / "com.sorvane.nembra.svg";
        arvore.escrever(icone.lexically_relative(arvore.raiz()), "<svg/>");

        auto s = servico({identificador, "Nembra", programa, icone.string()});
        ASSERT_EQ(s.registrar(), std::nullopt) << c.pasta;
        EXPECT_EQ(recusaDoValidador(entrada), std::nullopt) << c.pasta;
        auto unidades = unidadesDoGerador(arvore, config);
        ASSERT_EQ(unidades.count(unidade), 1u) << c.pasta;
        EXPECT_NE(unidades[unidade].find("\nExecStart=" + c.execStart + "\n"), std::string::npos)
            << c.pasta << ":\n" << unidades[unidade];

        // Switched off by a startup-applications tool: nothing starts it.
        arvore.escrever(entrada.lexically_relative(arvore.raiz()), lerArquivo(entrada) + "Hidden=true\n");
        EXPECT_EQ(s.estado(), Estado::naoRegistrado);
        EXPECT_EQ(unidadesDoGerador(arvore, config).count(unidade), 0u) << c.pasta;

        // Registering first makes the entry visible again, so the empty result below comes from
        // the removal and not from the Hidden key.
        ASSERT_EQ(s.registrar(), std::nullopt);
        ASSERT_EQ(s.desregistrar(), std::nullopt);
        EXPECT_TRUE(unidadesDoGerador(arvore, config).empty()) << c.pasta;
    }
}
