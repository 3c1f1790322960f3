// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "plataforma/linux/pacote/arquivos_linux.hpp"
#include "plataforma/linux/pacote/escrita_de_entrada_desktop.hpp"
#include "plataforma/linux/pacote/lancador_xdg.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/ler_arquivo.hpp"
#include "tests/support/validador_de_desktop.hpp"

namespace E = plataforma::EntradaDeDesktop;
namespace fs = std::filesystem;
using plataforma::RegistroNoLancador;

namespace {

// Waits for a file a child writes, up to a few seconds.
bool esperarArquivo(const fs::path& p) {
    // 500 rounds of 10 ms make about five seconds. The file can exist before it is fully written,
    // so only the closing dot line counts as done.
    for (int i = 0; i < 500; ++i) {
        if (fs::exists(p) && lerArquivo(p).ends_with("\n.\n")) return true;
        QThread::msleep(10);
    }
    return false;
}

// A program that writes the path it was started as (made absolute from its working folder when
// it was started by a relative one), its first argument and DBUS_STARTER_BUS_TYPE into $SAIDA,
// then a line with a dot.
void escreverEco(const fs::path& programa) {
    fs::create_directories(programa.parent_path());
    // Started as ./N from /x, the script strips the "./" and writes /x/N. pwd -P gives the folder
    // with its symbolic links resolved, which matters when the result is compared with a path.
    std::ofstream(programa) << "#!/bin/sh\n"
                               "case \"$0\" in /*) p=\"$0\" ;; *) p=\"$(pwd -P)/${0#./}\" ;; esac\n"
                               "printf '%s\\n%s\\n%s\\n.\\n' \"$p\" \"$1\" \"$DBUS_STARTER_BUS_TYPE\" > \"$SAIDA\"\n";
    // Set after the statement above has closed the stream, so the script is complete by the time
    // it can be run.
    fs::permissions(programa, fs::perms::owner_all);
}

// Paths no launcher may get wrong: spaces, quotes, shell syntax, a backslash, percent and equal
// signs, text beyond ASCII.
const std::vector<std::string> pastasDificeis{
    "Aplicativos",
    "com espaço e ção",
    "it's \"quoted\"",
    "dollar $HOME and `tick`",
    "back\\slash",
    "(full); a&b|c <d> #e *f ?g ~h",
    "100% = certo",
    "日本語 ünï",
};

}  // namespace

TEST(EntradaDeDesktop, ExecArgumentsAreQuotedByTheDesktopEntryRules) {
    struct Caso {
        std::string argumento;
        bool programa;
        std::optional<std::string> exec;
    };
    const std::vector<Caso> casos{
        {"/usr/bin/nembra", true, "/usr/bin/nembra"},
        {"/home/ana/Applications/Nembra.app/Contents/MacOS/Nembra", true,
         "/home/ana/Applications/Nembra.app/Contents/MacOS/Nembra"},
        {"/home/a b/N", true, R"("/home/a b/N")"},
        {"/x/$HOME/N", true, R"("/x/\\$HOME/N")"},
        {R"(/x/a\b)", true, R"("/x/a\\\\b")"},
        {R"(/x/a"b)", true, R"("/x/a\\"b")"},
        {"/x/a`b", true, R"("/x/a\\`b")"},
        {"/x/it's", true, R"("/x/it's")"},
        {"100%", false, "100%%"},
        {"a b%", false, R"("a b%%")"},
        // A program GLib could not find, or whose path may not hold "=", is started from its folder.
        {"/x/100%", true, "/usr/bin/env --chdir=/x ./100%%"},
        {"/x/a=b/N", true, "/usr/bin/env --chdir=/x/a=b ./N"},
        {"/x/a b=c/$d/N", true, R"(/usr/bin/env "--chdir=/x/a b=c/\\$d" ./N)"},
        {"/N%", true, "/usr/bin/env --chdir=/ ./N%%"},
        {"/x/a%/b=N", true, std::nullopt},  // env would take its name for a variable
        {"x%/N", true, std::nullopt},       // not absolute
        {"/x/~a", true, R"("/x/~a")"},
        {"/x/ção", true, "/x/ção"},
        {"a=b", false, "a=b"},
        {"/x/a\nb", true, std::nullopt},
        {"/x/a\tb", false, std::nullopt},
        {"/x/\xff", true, std::nullopt},
        {"", true, std::nullopt},
    };
    for (const auto& c : casos) {
        // Compares optionals, so a refusal where a text is expected fails, and so does a text
        // where a refusal is expected.
        EXPECT_EQ(E::argumentoDoExec(c.argumento, c.programa), c.exec) << c.argumento;
    }
}

TEST(EntradaDeDesktop, BusActivationProgramsAreQuotedForTheBusParser) {
    EXPECT_EQ(E::programaDoServico("/a/b"), "'/a/b'");
    // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
    // added and the quoting opened again: '\''. The file's own escape then doubles the backslash,
    // which gives '\\''.
    EXPECT_EQ(E::programaDoServico("/a b/it's"), R"('/a b/it'\\''s')");
    // Within single quotes the double quote and the dollar sign need nothing; only the backslash
    // is doubled, for the file's own unescaping.
    EXPECT_EQ(E::programaDoServico(R"(/a\b "$x")"), R"('/a\\b "$x"')");
    // A line break would end the value in the middle of the path.
    EXPECT_EQ(E::programaDoServico("/a\nb"), std::nullopt);
    // The first byte of a two-byte character with nothing after it, so not valid UTF-8.
    EXPECT_EQ(E::programaDoServico("/\xc3"), std::nullopt);
    EXPECT_EQ(E::programaDoServico("/\xed\xa0\x80"), std::nullopt);  // a surrogate
    EXPECT_EQ(E::programaDoServico("/\xc0\xaf"), std::nullopt);      // overlong "/"
    // A complete four-byte character is valid and passes through unchanged.
    EXPECT_EQ(E::programaDoServico("/\xf0\x9f\x98\x80"), "'/\xf0\x9f\x98\x80'");
    EXPECT_EQ(E::programaDoServico(""), std::nullopt);
}

TEST(EntradaDeDesktop, IdentifiersThatAreDesktopIdsAndBusNames) {
    // An identifier needs at least one dot, since it serves as a bus name and as a file name at
    // once; hyphens and underscores are allowed.
    for (const char* bom : {"com.sorvane.nembra", "org.example.Foo_Bar", "a.b", "com.sorvane.nembra-beta"}) {
        EXPECT_TRUE(E::identificadorValido(bom)) << bom;
    }
    // One rule broken at a time: no dot, an empty part at the middle, start or end, a part that
    // begins with a digit, and characters that a bus name cannot hold.
    for (const char* ruim : {"", "nembra", "com..nembra", ".com.nembra", "com.nembra.", "com.9nembra", "com.sorvane/x",
                             "com.sorvane.nem bra", "com.sorvane.\xc3\xa7"}) {
        EXPECT_FALSE(E::identificadorValido(ruim)) << ruim;
    }
    // 2 + 255 makes 257 characters, over the 255 that a bus name may have.
    EXPECT_FALSE(E::identificadorValido("a." + std::string(255, 'b')));
}

TEST(EntradaDeDesktop, TheTwoFiles) {
    const RegistroNoLancador r{"/home/ana/Applications/Nembra.app",
                               "/home/ana/Applications/Nembra.app/Contents/MacOS/Nembra", "com.sorvane.nembra", "Nembra"};
    EXPECT_EQ(E::entrada(r, "/home/ana/Applications/Nembra.app/icone.svg"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Version=1.4\n"
              "Name=Nembra\n"
              "Exec=/home/ana/Applications/Nembra.app/Contents/MacOS/Nembra\n"
              "Icon=/home/ana/Applications/Nembra.app/icone.svg\n"
              "Terminal=false\n"
              "Categories=Utility;\n"
              "DBusActivatable=true\n"
              "X-Sorvane-Pacote=/home/ana/Applications/Nembra.app\n");
    EXPECT_EQ(E::servico(r),
              "[D-BUS Service]\n"
              "Name=com.sorvane.nembra\n"
              "Exec='/home/ana/Applications/Nembra.app/Contents/MacOS/Nembra'\n"
              "X-Sorvane-Pacote=/home/ana/Applications/Nembra.app\n");
    // A file counts as ours by its X-Sorvane-Pacote key, and that decides whether it may be
    // replaced or removed.
    EXPECT_TRUE(E::nossa(*E::servico(r)));
    // The key inside a comment line does not make a foreign file ours.
    EXPECT_FALSE(E::nossa("[Desktop Entry]\nName=Other\n# X-Sorvane-Pacote=/x\n"));

    auto semIcone = E::entrada(r, std::nullopt);
    ASSERT_TRUE(semIcone);
    // Without an icon the key is left out altogether, not written with an empty value.
    EXPECT_EQ(semIcone->find("Icon="), std::string::npos);
    auto nomeComBarra = r;
    nomeComBarra.nome = R"(Nem\bra)";
    // Name is a plain string value, so the backslash is doubled once, not four times as in a
    // quoted Exec argument.
    EXPECT_NE(E::entrada(nomeComBarra, std::nullopt)->find(R"(Name=Nem\\bra)"), std::string::npos);
    // Each change spoils one field. For the program it is the "=" in the file name that cannot be
    // carried: one in the folder alone is handled by changing into that folder first.
    const std::vector<std::function<void(RegistroNoLancador&)>> estragos{
        [](RegistroNoLancador& x) { x.identificador = "nembra"; },
        [](RegistroNoLancador& x) { x.executavel = "/x/a=b/Nem=bra"; },
        [](RegistroNoLancador& x) { x.nome = "Nem\nbra"; },
        [](RegistroNoLancador& x) { x.pacote = ""; },
    };
    for (const auto& estragar : estragos) {
        // Starts from the good record each time, so the damage of one case does not hide the next.
        auto ruim = r;
        estragar(ruim);
        EXPECT_FALSE(E::entrada(ruim, std::nullopt).has_value()) << ruim.identificador << " " << ruim.executavel;
    }
}

// GLib's launcher, which most desktops use, reads our Exec back into the same program and
// argument.
TEST(EntradaDeDesktop, GlibReadsTheExecBackAsWritten) {
    QTemporaryDir pasta;
    const fs::path raiz = pasta.path().toStdString();
    // gio is pointed at this private bus, so the launch does not touch the session of whoever runs
    // the tests.
    BarramentoPrivado barramento;
    // Spaces, both kinds of quotes, a dollar sign, backticks, a backslash and a percent sign in
    // one argument, so each escape has to survive next to the others.
    const std::string argumento = R"(um "dois" $tres `quatro` \cinco 6% 'sete')";
    for (const auto& nome : pastasDificeis) {
        const fs::path programa = raiz / nome / "Prova";
        escreverEco(programa);
        const fs::path saida = raiz / "saida";
        // Output left from the previous folder would satisfy esperarArquivo() at once and be
        // checked in place of the new one.
        fs::remove(saida);
        const fs::path entrada = raiz / "prova.desktop";
        // The results are dereferenced unchecked because each of these folders can be expressed in
        // an Exec line.
        std::ofstream(entrada) << "[Desktop Entry]\nType=Application\nName=Prova\nExec="
                               << *E::argumentoDoExec(programa.string(), true) << " "
                               << *E::argumentoDoExec(argumento, false) << "\n";
        QProcess gio;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("DBUS_SESSION_BUS_ADDRESS", barramento.endereco());
        ambiente.insert("SAIDA", QString::fromStdString(saida.string()));
        ambiente.insert("XDG_DATA_HOME", QString::fromStdString((raiz / "dados").string()));
        gio.setProcessEnvironment(ambiente);
        gio.start("gio", {"launch", QString::fromStdString(entrada.string())});
        ASSERT_TRUE(gio.waitForFinished(10000));
        // gio may finish before the program it started has written its output, so the file is
        // waited for separately.
        ASSERT_TRUE(esperarArquivo(saida)) << nome << ": " << gio.readAllStandardError().toStdString();
        // The empty line after the argument is DBUS_STARTER_BUS_TYPE: the program was started
        // directly, not by a bus.
        EXPECT_EQ(lerArquivo(saida), programa.string() + "\n" + argumento + "\n\n.\n") << nome;
    }
}

namespace {

// Gives each test a launcher that writes below a data folder of its own. The folder is not created
// here: registering has to make the folders it needs. The order of the members matters, as each is
// built from the one before.
class Lancador : public ::testing::Test {
protected:
    QTemporaryDir pasta;
    fs::path raiz{pasta.path().toStdString()};
    fs::path dados{raiz / "dados"};
    plataforma::LancadorXdg lancador{dados};

    // Also writes the echo program to disk at the path the record names, so the program can really
    // be started. Nothing is registered yet; that is left to the test.
    RegistroNoLancador registro(const std::string& pastaDoPacote = "Aplicativos",
                                const std::string& id = "com.sorvane.teste.lancador") {
        const fs::path pacote = raiz / pastaDoPacote / "Prova.app";
        const fs::path exe = pacote / "Contents/MacOS/Prova";
        escreverEco(exe);
        return RegistroNoLancador{pacote.string(), exe.string(), id, "Prova"};
    }
};

}  // namespace

TEST_F(Lancador, WritesTheEntryAndTheActivationFileAndReplacesOnlyItsOwn) {
    const auto r = registro();
    std::string erro;
    ASSERT_TRUE(lancador.registrar(r, erro)) << erro;
    const fs::path entrada = dados / "applications/com.sorvane.teste.lancador.desktop";
    const fs::path servico = dados / "dbus-1/services/com.sorvane.teste.lancador.service";
    EXPECT_EQ(lancador.arquivoDaEntrada(r.identificador), entrada);
    // No icon is expected, as the bundle holds just the script so far. The actions come from
    // acoes() for the same bundle, as they do when registering.
    EXPECT_EQ(lerArquivo(entrada), *E::entrada(r, std::nullopt, plataforma::LancadorXdg::acoes(r.pacote)));
    EXPECT_EQ(lerArquivo(servico), *E::servico(r));
    EXPECT_EQ(lancador.pacoteRegistrado(r.identificador), r.pacote);

    // A later registration (the app moved, now with an icon) replaces ours.
    const auto movido = registro("Outro lugar");
    // The place where an icon is looked for inside the bundle, named after the identifier; the
    // entry then carries its full path.
    const fs::path icone = fs::path(movido.pacote) / "Contents/Resources/icons/hicolor/scalable/apps" /
                           (movido.identificador + ".svg");
    fs::create_directories(icone.parent_path());
    std::ofstream(icone) << "<svg/>";
    ASSERT_TRUE(lancador.registrar(movido, erro)) << erro;
    EXPECT_EQ(lerArquivo(entrada), *E::entrada(movido, icone.string(), plataforma::LancadorXdg::acoes(movido.pacote)));
    EXPECT_EQ(lancador.pacoteRegistrado(r.identificador), movido.pacote);

    ASSERT_TRUE(lancador.remover(r.identificador, erro));
    EXPECT_FALSE(fs::exists(entrada));
    EXPECT_FALSE(fs::exists(servico));
    // With the files gone there is no bundle to read back, so the answer is empty and not the last
    // one known.
    EXPECT_EQ(lancador.pacoteRegistrado(r.identificador), std::nullopt);
}

TEST_F(Lancador, NeverOverwritesOrRemovesFilesItDidNotWrite) {
    const auto r = registro();
    const fs::path entrada = lancador.arquivoDaEntrada(r.identificador);
    const fs::path servico = lancador.arquivoDoServico(r.identificador);
    const std::string alheia = "[Desktop Entry]\nType=Application\nName=Someone else's\nExec=/usr/bin/true\n";

    struct Caso {
        const char* qual;
        std::function<void()> preparar;
    };
    // The link points at nothing, so a check that follows links would see a free place and write
    // through it.
    const std::vector<Caso> casos{
        {"a foreign entry", [&] { fs::create_directories(entrada.parent_path()), std::ofstream(entrada) << alheia; }},
        {"a foreign activation file",
         [&] { fs::create_directories(servico.parent_path()), std::ofstream(servico) << "[D-BUS Service]\n"; }},
        {"a link where the entry goes",
         [&] { fs::create_directories(entrada.parent_path()), fs::create_symlink(raiz / "x", entrada); }},
    };
    for (const auto& c : casos) {
        // Each case starts from an empty data folder, so just one foreign file is there.
        fs::remove_all(dados);
        c.preparar();
        std::string erro;
        EXPECT_FALSE(lancador.registrar(r, erro)) << c.qual;
        EXPECT_NE(erro.find("was not written by this installer"), std::string::npos) << erro;
        // The check made beforehand has to agree with what registering does.
        EXPECT_FALSE(lancador.podeRegistrar(r.identificador, erro)) << c.qual;
        // Nothing of ours was written beside it, and nothing of theirs removed.
        const bool entradaAlheia = fs::exists(fs::symlink_status(entrada)) && !E::nossa(lerArquivo(entrada));
        const bool servicoAlheio = fs::exists(servico) && !E::nossa(lerArquivo(servico));
        // Either the foreign file is still there or the place is empty. A file of our own would
        // fail both halves, which shows that a refused registration leaves none behind.
        EXPECT_TRUE(entradaAlheia || !fs::exists(fs::symlink_status(entrada))) << c.qual;
        EXPECT_TRUE(servicoAlheio || !fs::exists(servico)) << c.qual;
        // Removing succeeds although the file stays: having nothing of ours to remove is no error.
        EXPECT_TRUE(lancador.remover(r.identificador, erro));
        EXPECT_EQ(entradaAlheia, fs::exists(fs::symlink_status(entrada))) << c.qual;
        EXPECT_EQ(servicoAlheio, fs::exists(servico)) << c.qual;
    }
    std::string erro;
    // An identifier without a dot is no bus name and is refused.
    EXPECT_FALSE(lancador.registrar(registro("Aplicativos", "semponto"), erro));
    // The identifier is the default one, whose entry is still blocked by the link of the last
    // case. The message expected below is about the path, so the path is judged before the place
    // where the entry goes.
    EXPECT_FALSE(lancador.registrar(registro("linha\nnova"), erro));
    EXPECT_NE(erro.find("cannot hold this path"), std::string::npos) << erro;
    EXPECT_FALSE(fs::exists(servico));
}

// The session bus starts the registered program through our activation file, whatever its path.
TEST_F(Lancador, TheBusStartsTheProgramThroughTheActivationFile) {
    for (std::size_t i = 0; i < pastasDificeis.size(); ++i) {
        // A separate identifier for each folder, so the activation files of earlier rounds do not
        // get in the way.
        const auto r = registro(pastasDificeis[i], "com.sorvane.teste.ativacao" + std::to_string(i));
        std::string erro;
        ASSERT_TRUE(lancador.registrar(r, erro)) << erro;
        const fs::path saida = raiz / ("saida" + std::to_string(i));
        // Must be set before the bus is created, because a process takes its environment when it
        // starts.
        qputenv("SAIDA", saida.c_str());  // the bus daemon and what it starts inherit it
        // Created after registering, so the activation file is already in the folder when the
        // daemon reads it.
        BarramentoPrivado barramento(QString::fromStdString((dados / "dbus-1/services").string()));
        QDBusConnection conexao = barramento.conectar("ativar");
        // The program never takes the name: the call fails once it has run, and is not waited for.
        conexao.interface()->asyncCall(QStringLiteral("StartServiceByName"), QString::fromStdString(r.identificador),
                                       0u);
        ASSERT_TRUE(esperarArquivo(saida)) << pastasDificeis[i];
        // The program gets no argument, hence the empty line; "session" is the bus type that the
        // daemon sets for programs it starts.
        EXPECT_EQ(lerArquivo(saida), r.executavel + "\n\nsession\n.\n") << pastasDificeis[i];
        // Frees the connection name, so the next round can open it again on a new bus.
        QDBusConnection::disconnectFromBus("ativar");
    }
    // The variable belongs to the whole test process and would otherwise reach later tests.
    qunsetenv("SAIDA");
}

TEST(ArquivosLinux, CopiesWholeOrNotAtAll) {
    QTemporaryDir pasta;
    const fs::path raiz = pasta.path().toStdString();
    plataforma::ArquivosLinux arquivos;
    fs::create_directories(raiz / "origem/sub");
    std::ofstream(raiz / "origem/sub/exe") << "x";
    // Mode 0710 is one that a newly created file would hardly get by default, so finding it on the
    // copy shows that the mode was carried over.
    fs::permissions(raiz / "origem/sub/exe", fs::perms::owner_all | fs::perms::group_exec);
    fs::create_symlink("sub/exe", raiz / "origem/elo");
    // Points at nothing, so a copy that followed links would fail on it.
    fs::create_symlink("/nowhere/at/all", raiz / "origem/quebrado");

    std::string erro;
    ASSERT_TRUE(arquivos.copiar((raiz / "origem").string(), (raiz / "copia").string(), erro)) << erro;
    EXPECT_EQ(fs::status(raiz / "copia/sub/exe").permissions(), fs::perms::owner_all | fs::perms::group_exec);
    // The link is copied as a link with its relative text, so the copy points into itself and not
    // back to the original.
    EXPECT_EQ(fs::read_symlink(raiz / "copia/elo"), "sub/exe");
    EXPECT_TRUE(arquivos.existe((raiz / "copia/quebrado").string()));  // a dangling link is something

    // An existing destination is refused, not merged into or replaced.
    EXPECT_FALSE(arquivos.copiar((raiz / "origem").string(), (raiz / "copia").string(), erro));
    EXPECT_FALSE(erro.empty());
    EXPECT_FALSE(arquivos.copiar((raiz / "nada").string(), (raiz / "outra").string(), erro));
    // Nothing half-copied is left behind, under any name.
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(raiz)) nomes.push_back(e.path().filename().string());
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(nomes.begin(), nomes.end());
    EXPECT_EQ(nomes, (std::vector<std::string>{"copia", "origem"}));

    // sub/exe is a regular file, so no folder can be made below it.
    EXPECT_FALSE(arquivos.criarPastas((raiz / "origem/sub/exe/x").string(), erro));
    EXPECT_TRUE(arquivos.criarPastas((raiz / "a/b/c").string(), erro));
    EXPECT_TRUE(fs::is_directory(raiz / "a/b/c"));
    EXPECT_FALSE(arquivos.moverParaOLixo((raiz / "nada").string(), erro));
    EXPECT_FALSE(erro.empty());
}

// What we write is what the desktops read: their validator accepts the entry, and GLib's launcher
// starts the program it names from wherever the bundle lies. A path that no entry can carry is
// refused, and nothing is written.
TEST_F(Lancador, TheDesktopsToolsAcceptTheEntryAndGlibStartsItsProgram) {
    BarramentoPrivado barramento;
    std::vector<std::string> pastas = pastasDificeis;
    // Needs the detour through env because of "=" and "%", has a doubled percent sign that must
    // not shrink to one, and spans two folder levels.
    pastas.push_back("a=b%c/d%%e");
    for (std::size_t i = 0; i < pastas.size(); ++i) {
        const auto r = registro(pastas[i], "com.sorvane.teste.glib" + std::to_string(i));
        // With the bundle's icon, so its path is in the entry too.
        const fs::path icone = fs::path(r.pacote) / "Contents/Resources/icons/hicolor/scalable/apps" /
                               (r.identificador + ".svg");
        fs::create_directories(icone.parent_path());
        std::ofstream(icone) << "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'/>";
        std::string erro;
        ASSERT_TRUE(lancador.registrar(r, erro)) << pastas[i] << ": " << erro;
        const fs::path entrada = lancador.arquivoDaEntrada(r.identificador);
        // An empty result means the validator had nothing to object to.
        EXPECT_EQ(recusaDoValidador(entrada), std::nullopt) << pastas[i];

        // Opened by its file, GLib would ask the bus for the activatable app instead of reading
        // Exec; the same entry without that key is started by its Exec line.
        std::string texto = lerArquivo(entrada);
        const std::string ativavel = "DBusActivatable=true\n";
        // Checked before the erase below: with npos as the position, erase would throw.
        ASSERT_NE(texto.find(ativavel), std::string::npos);
        // The searched text includes its newline, so the whole line goes and no blank line stays
        // in the group.
        texto.erase(texto.find(ativavel), ativavel.size());
        // Written to a separate file, so the registered entry stays as the launcher wrote it.
        const fs::path porExec = raiz / "por-exec.desktop";
        std::ofstream(porExec, std::ios::trunc) << texto;

        const fs::path saida = raiz / "saida";
        fs::remove(saida);
        QProcess gio;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("DBUS_SESSION_BUS_ADDRESS", barramento.endereco());
        ambiente.insert("SAIDA", QString::fromStdString(saida.string()));
        ambiente.insert("XDG_DATA_HOME", QString::fromStdString(dados.string()));
        gio.setProcessEnvironment(ambiente);
        gio.start("gio", {"launch", QString::fromStdString(porExec.string())});
        ASSERT_TRUE(gio.waitForFinished(10000));
        ASSERT_TRUE(esperarArquivo(saida)) << pastas[i] << ": " << gio.readAllStandardError().toStdString() << texto;
        // The script resolves symbolic links through pwd -P when started from its folder, so the
        // expected path is resolved as well. Two empty lines follow: no argument and no starting
        // bus.
        EXPECT_EQ(lerArquivo(saida), fs::canonical(r.executavel).string() + "\n\n\n.\n") << pastas[i];
    }

    // A line break, a bell and a tab are control characters, which neither file can hold in a
    // path.
    for (const char* impossivel : {"linha\nnova", "sino\x07", "tab\there"}) {
        const auto r = registro(impossivel, "com.sorvane.teste.impossivel");
        std::string erro;
        EXPECT_FALSE(lancador.registrar(r, erro)) << impossivel;
        // The message has to name the program, so the user can see which path is the trouble.
        EXPECT_NE(erro.find(r.executavel), std::string::npos) << erro;
        // Neither file may be there: an activation file without its entry would be half a
        // registration.
        EXPECT_FALSE(fs::exists(lancador.arquivoDaEntrada(r.identificador))) << impossivel;
        EXPECT_FALSE(fs::exists(lancador.arquivoDoServico(r.identificador))) << impossivel;
    }
}

TEST(EntradaDeDesktop, ActionsAreGroupsOfTheirOwnWithTheirNamesAndArguments) {
    const RegistroNoLancador r{"/opt/N.app", "/opt/N.app/Contents/MacOS/N", "com.sorvane.nembra", "Nembra"};
    // The pt_BR name holds a backslash followed by a t, not a tab. It has to come out with the
    // backslash doubled, or a reader would turn it into a tab.
    const std::vector<E::Acao> acoes{
        {"ligar-30-min", "Ligar por 30 min", {{"en", "Turn on for 30 min"}, {"pt_BR", "Ligar\\tpor 30"}}, {"on", "30m"}},
        {"desligar", "Desligar", {}, {"off", "100% já"}},
    };
    const auto entrada = E::entrada(r, std::nullopt, acoes);
    ASSERT_TRUE(entrada);
    // Actions belongs to the main group, so it stands before the first action group; each id in
    // the list ends with a semicolon.
    EXPECT_NE(entrada->find("DBusActivatable=true\nActions=ligar-30-min;desligar;\nX-Sorvane-Pacote=/opt/N.app\n"),
              std::string::npos)
        << *entrada;
    // Each action's Exec repeats the program and adds its own arguments: "100% já" is quoted for
    // its space and has its percent sign doubled, while on and 30m stay bare.
    EXPECT_TRUE(entrada->ends_with("\n[Desktop Action ligar-30-min]\n"
                                   "Name=Ligar por 30 min\n"
                                   "Name[en]=Turn on for 30 min\n"
                                   "Name[pt_BR]=Ligar\\\\tpor 30\n"
                                   "Exec=/opt/N.app/Contents/MacOS/N on 30m\n"
                                   "\n[Desktop Action desligar]\n"
                                   "Name=Desligar\n"
                                   "Exec=/opt/N.app/Contents/MacOS/N off \"100%% já\"\n"))
        << *entrada;

    // An action no reader could take leaves no entry at all.
    const std::vector<std::function<void(E::Acao&)>> estragos{
        [](E::Acao& a) { a.id = "ligar 30"; },
        [](E::Acao& a) { a.id = ""; },
        [](E::Acao& a) { a.nome = "a\nb"; },
        [](E::Acao& a) { a.traducoes = {{"en]x", "y"}}; },
        [](E::Acao& a) { a.argumentos = {"a\nb"}; },
    };
    for (const auto& estragar : estragos) {
        auto ruins = acoes;
        // Only the first action is spoiled; the second is still good, yet the entry as a whole has
        // to be refused instead of being written without the bad one.
        estragar(ruins[0]);
        EXPECT_FALSE(E::entrada(r, std::nullopt, ruins).has_value());
    }
}
