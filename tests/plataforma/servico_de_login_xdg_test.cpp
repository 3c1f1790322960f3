#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "plataforma/linux/entradas_desktop.hpp"
#include "plataforma/linux/servico_de_login_xdg.hpp"
#include "tests/support/arvore_temporaria.hpp"

using plataforma::EntradaDesktop;
using plataforma::ServicoDeLoginXdg;
using Estado = plataforma::ServicoDeLogin::Estado;
namespace fs = std::filesystem;

namespace {

constexpr const char* identificador = "com.sorvane.nembra";

struct UrlsAbertas : plataforma::Urls {
    std::vector<std::string> abertas;
    bool abrir(const std::string& url) override {
        abertas.push_back(url);
        return true;
    }
    std::optional<std::string> aplicativoPara(const std::string&) override { return std::nullopt; }
};

std::string ler(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

ServicoDeLoginXdg::Aplicativo nembra(fs::path executavel = "/opt/Nembra.app/Contents/MacOS/Nembra") {
    return {identificador, "Nembra", std::move(executavel), "/opt/Nembra.app/Contents/Resources/olho.svg"};
}

class Autostart : public ::testing::Test {
protected:
    ServicoDeLoginXdg servico(ServicoDeLoginXdg::Aplicativo app = nembra()) const {
        return ServicoDeLoginXdg(pasta, std::move(app), urls);
    }
    std::vector<fs::path> arquivos() const {
        std::vector<fs::path> lista;
        std::error_code e;
        for (const auto& a : fs::directory_iterator(pasta, e)) lista.push_back(a.path().filename());
        return lista;
    }

    ArvoreTemporaria arvore;
    fs::path pasta = arvore / "config/autostart";
    fs::path entrada = pasta / "com.sorvane.nembra.desktop";
    std::shared_ptr<UrlsAbertas> urls = std::make_shared<UrlsAbertas>();
};

}  // namespace

TEST(ExecDoAutostart, ReservedCharactersAreQuotedAndReadBackWhole) {
    struct Caso {
        const char* caminho;
        const char* exec;  // as written in the file
    };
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
         }) {
        std::string erro;
        const auto texto = ServicoDeLoginXdg::textoDaEntrada(nembra(c.caminho), erro);
        ASSERT_TRUE(texto) << c.caminho << ": " << erro;
        EXPECT_EQ(EntradaDesktop::valor(*texto, "Exec").value_or("?"),
                  // The reader undoes the string escapes only.
                  EntradaDesktop::valor("[Desktop Entry]\nExec=" + std::string(c.exec), "Exec").value_or("!"))
            << c.caminho;
        EXPECT_NE(texto->find("\nExec=" + std::string(c.exec) + "\n"), std::string::npos) << *texto;
        // Another reader of Exec lines finds the same program.
        const auto lida = EntradaDesktop::ler(*texto, identificador);
        ASSERT_TRUE(lida);
        const std::string nome = fs::path(c.caminho).filename().string();
        EXPECT_EQ(lida->programa(), nome) << c.caminho;
    }
}

TEST(ExecDoAutostart, TheWholeEntry) {
    std::string erro;
    EXPECT_EQ(ServicoDeLoginXdg::textoDaEntrada(nembra(), erro),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Nembra\n"
              "Exec=/opt/Nembra.app/Contents/MacOS/Nembra\n"
              "Icon=/opt/Nembra.app/Contents/Resources/olho.svg\n"
              "X-GNOME-Autostart-Phase=Applications\n"
              "X-SorvKit-AbrirComMac=com.sorvane.nembra\n");

    auto semIcone = nembra();
    semIcone.icone.clear();
    semIcone.nome.clear();
    const auto texto = ServicoDeLoginXdg::textoDaEntrada(semIcone, erro);
    ASSERT_TRUE(texto);
    EXPECT_EQ(texto->find("Icon="), std::string::npos);
    EXPECT_EQ(EntradaDesktop::valor(*texto, "Name"), "Nembra");  // the executable's name
}

TEST(ExecDoAutostart, PathsNoEntryCanHoldAreRefusedWithAReason) {
    // A "%" in the program's path: GLib's launcher, which starts autostart entries on most
    // desktops, cannot find such a program even with the "%%" escape.
    for (const char* caminho : {"Nembra.app/Contents/MacOS/Nembra", "/opt/a=b/Nembra", "/opt/\xff\xfe/Nembra",
                                "/opt/sino\x07/Nembra", "", "/home/ana/100%/Nembra", "/home/ana/tab\there/Nembra"}) {
        std::string erro;
        EXPECT_FALSE(ServicoDeLoginXdg::textoDaEntrada(nembra(caminho), erro)) << caminho;
        EXPECT_FALSE(erro.empty()) << caminho;
    }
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

    ASSERT_EQ(s.registrar(), std::nullopt);  // the folder is created on the way
    EXPECT_EQ(s.estado(), Estado::habilitado);
    std::string erro;
    EXPECT_EQ(ler(entrada), ServicoDeLoginXdg::textoDaEntrada(nembra(), erro));
    EXPECT_EQ(arquivos(), std::vector<fs::path>{entrada.filename()});  // no temporary file left

    // Registering again rewrites our own entry, for instance after the app moved.
    auto movido = servico(nembra("/home/ana/Apps/Nembra.app/Contents/MacOS/Nembra"));
    ASSERT_EQ(movido.registrar(), std::nullopt);
    EXPECT_EQ(EntradaDesktop::valor(ler(entrada), "Exec"), "/home/ana/Apps/Nembra.app/Contents/MacOS/Nembra");

    ASSERT_EQ(s.desregistrar(), std::nullopt);
    EXPECT_FALSE(fs::exists(entrada));
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    EXPECT_EQ(s.desregistrar(), std::nullopt);  // nothing left to remove
}

TEST_F(Autostart, OurEntryHiddenByTheSessionIsOffAndRegisteringTurnsItOn) {
    auto s = servico();
    ASSERT_EQ(s.registrar(), std::nullopt);
    // What a startup-applications tool does to switch an entry off.
    arvore.escrever(entrada.lexically_relative(arvore.raiz()), ler(entrada) + "Hidden=true\n");
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    ASSERT_EQ(s.registrar(), std::nullopt);
    EXPECT_EQ(s.estado(), Estado::habilitado);
    EXPECT_EQ(EntradaDesktop::valor(ler(entrada), "Hidden"), std::nullopt);
}

TEST_F(Autostart, AUsersOwnFileUnderOurNameIsNeverTouched) {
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
        const auto erro = c.estado == Estado::habilitado ? s.desregistrar() : s.registrar();
        ASSERT_TRUE(erro) << c.nome;
        EXPECT_NE(erro->find(entrada.string()), std::string::npos) << *erro;
        EXPECT_EQ(ler(entrada), c.texto) << c.nome;
        EXPECT_EQ(s.estado(), c.estado) << c.nome;
    }

    // A link the user made to our very text is still the user's.
    std::string erro;
    const auto alvo = arvore.escrever("dotfiles/nembra.desktop", *ServicoDeLoginXdg::textoDaEntrada(nembra(), erro));
    arvore.ligar(entrada.lexically_relative(arvore.raiz()), alvo);
    auto s = servico();
    EXPECT_EQ(s.estado(), Estado::habilitado);
    EXPECT_TRUE(s.desregistrar());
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
    EXPECT_EQ(ler(pasta), "não é uma pasta");

    // A folder of the entry's name: not ours to replace.
    arvore.apagar("config/autostart");
    arvore.pasta(entrada.lexically_relative(arvore.raiz()));
    EXPECT_TRUE(s.registrar());
    EXPECT_EQ(s.estado(), Estado::naoRegistrado);
    EXPECT_TRUE(fs::is_directory(entrada));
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
    EXPECT_FALSE(fs::exists(pasta));
}

TEST_F(Autostart, TheSettingsOpenTheAutostartFolder) {
    pasta = arvore / "config dir/autostart";
    auto s = servico();
    s.abrirAjustes();
    EXPECT_TRUE(fs::is_directory(pasta));
    EXPECT_EQ(urls->abertas, std::vector<std::string>{"file://" + (arvore.raiz() / "config%20dir/autostart").string()});
}
