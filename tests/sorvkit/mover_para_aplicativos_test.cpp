// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "plataforma/linux/pacote/arquivos_linux.hpp"
#include "plataforma/linux/pacote/lancador_xdg.hpp"
#include "sorvkit/mover_para_aplicativos.hpp"
#include "tests/limpeza/duplos.hpp"
#include "tests/support/diario_capturado.hpp"
#include "tests/support/validador_de_desktop.hpp"

namespace M = sorvkit::MoverParaAplicativos;
using sorvkit::TextosDoMover;
namespace fs = std::filesystem;

// Tests the offer to move an app out of its installer, first through the functions that judge a
// path, build the destination, recognise a test run and choose the texts, then through the whole
// flow in oferecer. The flow tests share a fixture that builds a small bundle under a temporary
// home and hands oferecer a context and five ports. File operations are real, so the copy, the
// trash and the links are checked on disk. The doubles for alerts, tasks, application and launcher
// write to one shared list, so the order of its entries is the order of the effects.
TEST(MoverParaAplicativos, PlacesThatMeanRunningFromTheInstaller) {
    struct Caso {
        const char* caminho;
        bool precisa;
    };
    // The mount prefixes count only at the start of the path and as whole folder names, so
    // /mediateca is not /media, and a bare /Volumes has nothing mounted in it. An AppTranslocation
    // folder counts deeper in the path, except under /usr/lib, where the package install wins.
    const std::vector<Caso> casos{
        {"/Applications/Nembra.app", false},
        {"/home/ana/Applications/Nembra.app", false},
        {"/home/ana/Downloads/Nembra.app", false},
        {"/Volumes/Nembra/Nembra.app", true},
        {"/Volumes/Outro disco/Apps/Nembra.app", true},
        {"/private/var/folders/xy/T/AppTranslocation/1A2B/d/Nembra.app", true},
        {"/media/ana/NEMBRA/Nembra.app", true},
        {"/run/media/ana/NEMBRA/Nembra.app", true},
        {"/tmp/.mount_NembraAbC123/Nembra.app", true},
        {"/home/ana/Volumes/Nembra.app", false},   // only at the start
        {"/home/ana/media/Nembra.app", false},
        {"/mediateca/Nembra.app", false},
        {"/tmp/mount_x/Nembra.app", false},
        {"/Volumes", false},
        {"/usr/lib/nembra/Nembra.app", false},  // installed by a package
        {"/usr/local/lib/nembra/Nembra.app", false},
        {"/usr/lib/nembra/AppTranslocation/Nembra.app", false},
        {"", false},
    };
    for (const auto& c : casos) EXPECT_EQ(M::precisaMover(c.caminho), c.precisa) << c.caminho;
}

TEST(MoverParaAplicativos, DestinationIsTheUsersApplicationsFolder) {
    EXPECT_EQ(M::destino("Nembra.app", "/home/ana/Applications"), "/home/ana/Applications/Nembra.app");
    EXPECT_EQ(M::destino("Nembra 2.app", "/home/ana/Applications"), "/home/ana/Applications/Nembra 2.app");
    // pastaDeAplicativos follows HOME, and destino with one argument builds on it, so the variable
    // is replaced for two checks and put back for the tests that run later in this process. The
    // checks between are EXPECTs, which do not return early and skip the restoring.
    const std::string casa = qEnvironmentVariable("HOME").toStdString();
    qputenv("HOME", "/home/bia");
    EXPECT_EQ(M::pastaDeAplicativos(), "/home/bia/Applications");
    EXPECT_EQ(M::destino("Nembra.app"), "/home/bia/Applications/Nembra.app");
    qputenv("HOME", casa.c_str());
}

TEST(MoverParaAplicativos, TestRunMarks) {
    EXPECT_TRUE(M::emProva({"HOME", "MEU_AUTOTESTE_1"}));
    EXPECT_TRUE(M::emProva({"AUTOTESTE"}));
    EXPECT_TRUE(M::emProva({"SORV_PROVA"}));
    // AUTOTESTE is found anywhere inside a name, but SORV_PROVA must be the whole name, and both
    // are case sensitive. The five near misses go in one call because a single false match would
    // already turn the result true.
    EXPECT_FALSE(M::emProva({"SORV_PROVA_2", "X_SORV_PROVA", "AUTOTEST", "sorv_prova", "autoteste"}));
    EXPECT_FALSE(M::emProva({}));
}

TEST(TextosDoMover, LanguageFromTheFirstPreferredLocalisation) {
    EXPECT_TRUE(TextosDoMover::para({"pt-BR", "en"}).portugues);
    EXPECT_TRUE(TextosDoMover::para({"pt-PT"}).portugues);
    EXPECT_TRUE(TextosDoMover::para({"pt"}).portugues);
    // Only the first entry decides: Portuguese in second place still gives the English texts, as
    // does an empty list.
    EXPECT_FALSE(TextosDoMover::para({"en", "pt-BR"}).portugues);
    EXPECT_FALSE(TextosDoMover::para({"es"}).portugues);
    EXPECT_FALSE(TextosDoMover::para({}).portugues);
}

TEST(TextosDoMover, BothLanguages) {
    const TextosDoMover pt{true}, en{false};
    EXPECT_EQ(pt.titulo("Nembra"), "Mover o Nembra para Aplicativos?");
    EXPECT_EQ(en.titulo("Nembra"), "Move Nembra to Applications?");
    EXPECT_EQ(pt.explicacao("Nembra"),
              "O Nembra está abrindo direto do instalador. Na pasta Aplicativos ele fica instalado de vez e recebe as "
              "atualizações.");
    EXPECT_EQ(en.explicacao("Nembra"),
              "Nembra is running from the installer. In the Applications folder it stays installed and gets updates.");
    EXPECT_EQ(pt.explicacaoDaFalha("Nembra"),
              "Arraste o Nembra para a pasta Aplicativos na janela do instalador e abra de lá.");
    EXPECT_EQ(en.explicacaoDaFalha("Nembra"),
              "Drag Nembra to the Applications folder in the installer window and open it from there.");
    EXPECT_EQ(pt.botaoMover(), "Mover para Aplicativos");
    EXPECT_EQ(en.botaoMover(), "Move to Applications");
    EXPECT_EQ(pt.botaoAgoraNao(), "Agora não");
    EXPECT_EQ(en.botaoAgoraNao(), "Not Now");
    EXPECT_EQ(pt.tituloDaFalha(), "Não deu para mover sozinho");
    EXPECT_EQ(en.tituloDaFalha(), "Couldn't move it automatically");
}

namespace {

// Real files under a fixture home with its own trash, and doubles for the rest.
class Mover : public ::testing::Test {
protected:
    // The old environment is saved before it is replaced, so TearDown can restore it. Both
    // variables must point into the fixture before a test trashes anything, or the older copy
    // would land in the real user's trash.
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        casaAntiga = qgetenv("HOME");
        dadosAntigos = qgetenv("XDG_DATA_HOME");
        // The trash is the fixture's: the home trash of a home on the same file system.
        qputenv("HOME", casa.c_str());
        qputenv("XDG_DATA_HOME", (casa / ".local/share").c_str());
        fs::create_directories(casa / ".local/share");

        // A translocated download, as the "installer" the copy runs from.
        pacote = raiz / "AppTranslocation" / "1A2B" / "d" / "Nembra.app";
        fs::create_directories(pacote / "Contents" / "MacOS");
        fs::create_directories(pacote / "Contents" / "Resources");
        std::ofstream(pacote / "Contents" / "Info.plist") << "<plist/>";
        std::ofstream(pacote / "Contents" / "MacOS" / "Nembra") << "#!/bin/sh\n";
        // The execute bit is set here so that the move test can tell whether the copy kept it.
        fs::permissions(pacote / "Contents" / "MacOS" / "Nembra", fs::perms::owner_all);
        // The target is relative, so the link points inside whichever bundle holds it. The move
        // test expects the copy to have a link with this same text, not the file it leads to.
        fs::create_symlink("../MacOS/Nembra", pacote / "Contents" / "Resources" / "atalho");
    }
    void TearDown() override {
        qputenv("HOME", casaAntiga);
        // qgetenv gives a null array for a variable that was not set. Putting that back as an
        // empty value would leave the variable defined, so it is removed instead.
        if (dadosAntigos.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", dadosAntigos);
        }
    }

    // The environment names are a fixed list without a test mark, so a mark in the real
    // environment of the test run cannot suppress the offer. The applications folder is passed
    // explicitly and lies under the fixture's home.
    M::Contexto contexto(bool portugues = true) const {
        return M::Contexto{pacote.string(),
                           (pacote / "Contents/MacOS/Nembra").string(),
                           "com.sorvane.nembra",
                           "Nembra",
                           TextosDoMover{portugues},
                           {"HOME", "PATH"},
                           (casa / "Applications").string()};
    }

    // Members are initialised in the order they are declared: raiz needs pasta and casa needs
    // raiz, so these three must stay in this order. The temporary directory goes first and is
    // therefore destroyed last.
    QTemporaryDir pasta;
    fs::path raiz{pasta.path().toStdString()};
    fs::path casa{raiz / "casa"};
    fs::path pacote;
    QByteArray casaAntiga, dadosAntigos;

    // Must come before the doubles below, which receive this pointer when they are constructed.
    // The alert doubles made inside the tests get the same one.
    Registro registro = std::make_shared<std::vector<std::string>>();
    plataforma::ArquivosLinux arquivos;
    TarefasGravadas tarefas{registro};
    EsteAplicativoGravado aplicativo{registro};
    LancadorGravado lancador{registro};
};

}  // namespace

TEST_F(Mover, NotNowChangesNothingAndTheOfferComesBack) {
    // The answers are button indexes, used one per alert: 1 is the second button, "Agora não", and
    // -1 is an alert closed without a choice.
    AlertasRoteirizados alertas(registro, {1, -1});
    M::Portas portas{alertas, arquivos, tarefas, aplicativo, lancador};
    EXPECT_EQ(M::oferecer(contexto(), portas), M::Desfecho::recusada);
    // Closed without answering is no yes either; the next start asks again.
    EXPECT_EQ(M::oferecer(contexto(), portas), M::Desfecho::recusada);
    ASSERT_EQ(alertas.mostrados.size(), 2u);
    EXPECT_EQ(alertas.mostrados[0],
              (plataforma::Alerta{"Mover o Nembra para Aplicativos?",
                                  "O Nembra está abrindo direto do instalador. Na pasta Aplicativos ele fica instalado de "
                                  "vez e recebe as atualizações.",
                                  {"Mover para Aplicativos", "Agora não"}}));
    EXPECT_EQ(*registro, (std::vector<std::string>{"ativar", "alerta: Mover o Nembra para Aplicativos?", "ativar",
                                                   "alerta: Mover o Nembra para Aplicativos?"}));
    // The applications folder did not exist before the offer, so its absence shows that nothing is
    // created until the answer is yes.
    EXPECT_FALSE(fs::exists(casa / "Applications"));
}

TEST_F(Mover, MovesTrashingTheOlderCopyThenOpensTheCopyAndQuits) {
    // This is both the place of the older copy and the destination of the new one. The file
    // "velho" inside it tells the two apart: it must vanish from here, which rules out merging the
    // new bundle into the old folder, and turn up in the trash.
    const fs::path velho = casa / "Applications" / "Nembra.app";
    fs::create_directories(velho);
    std::ofstream(velho / "velho") << "1";
    AlertasRoteirizados alertas(registro, {0});
    M::Portas portas{alertas, arquivos, tarefas, aplicativo, lancador};

    EXPECT_EQ(M::oferecer(contexto(false), portas), M::Desfecho::movido);

    const fs::path exe = velho / "Contents/MacOS/Nembra";
    EXPECT_TRUE(fs::exists(exe));
    EXPECT_FALSE(fs::exists(velho / "velho"));
    EXPECT_NE(fs::status(exe).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(fs::is_symlink(velho / "Contents/Resources/atalho"));
    EXPECT_EQ(fs::read_symlink(velho / "Contents/Resources/atalho"), "../MacOS/Nembra");
    // The older copy can be brought back from the trash.
    EXPECT_TRUE(fs::exists(casa / ".local/share/Trash/files/Nembra.app/velho"));
    EXPECT_TRUE(fs::exists(casa / ".local/share/Trash/info/Nembra.app.trashinfo"));
    EXPECT_TRUE(fs::exists(pacote / "Contents/MacOS/Nembra"));  // the installer keeps its own

    EXPECT_EQ(alertas.mostrados.front().mensagem, "Move Nembra to Applications?");
    EXPECT_EQ(alertas.mostrados.front().botoes, (std::vector<std::string>{"Move to Applications", "Not Now"}));
    ASSERT_EQ(lancador.registros.size(), 1u);
    // The entry must name the copy's bundle and executable, not those of the installer, whose
    // paths stop working once it is unmounted.
    EXPECT_EQ(lancador.registros[0],
              (plataforma::RegistroNoLancador{velho.string(), exe.string(), "com.sorvane.nembra", "Nembra"}));
    // The copy is registered, then started, and only then does this process quit; quitting comes
    // last because nothing after it could be relied on to run.
    EXPECT_EQ(*registro, (std::vector<std::string>{"ativar", "alerta: Move Nembra to Applications?",
                                                   "registrar: " + velho.string(), "iniciar: " + exe.string(),
                                                   "terminar"}));
}

TEST_F(Mover, TheCopyIsOpenedAndThisOneQuitsEvenIfTheLauncherOrTheStartFails) {
    DiarioCapturado diario;
    AlertasRoteirizados alertas(registro, {0});
    // The false makes this double refuse to start programs, and the launcher double below refuses
    // to register. Neither may undo the move, since the copy is already in place.
    TarefasGravadas naoIniciam(registro, false);
    LancadorGravado recusa(registro, false);
    M::Portas portas{alertas, arquivos, naoIniciam, aplicativo, recusa};
    EXPECT_EQ(M::oferecer(contexto(), portas), M::Desfecho::movido);
    EXPECT_EQ(registro->back(), "terminar");
    EXPECT_TRUE(fs::exists(casa / "Applications/Nembra.app/Contents/Info.plist"));
    // The single line comes from the launcher's refusal, with the double's own error text after
    // the prefix. The failed start adds no line.
    ASSERT_EQ(diario.linhas().size(), 1u);
    EXPECT_EQ(diario.linhas()[0].categoria, "sorvkit");
    EXPECT_EQ(diario.linhas()[0].nivel, plataforma::NivelDoDiario::erro);
    EXPECT_EQ(diario.linhas()[0].mensagem, "lançador: refused");
}

namespace {

// Real files, with one operation failing.
class ArquivosQueFalham : public plataforma::ArquivosLinux {
public:
    enum class Falha { pasta, lixo, copia };
    explicit ArquivosQueFalham(Falha f) : falha_(f) {}
    bool criarPastas(const std::string& c, std::string& erro) override {
        // The comma operator sets the error text and then yields false as the returned value. The
        // operations not chosen to fail go to the real adapter, so the steps before the failing
        // one really happen.
        if (falha_ == Falha::pasta) return erro = "no", false;
        return ArquivosLinux::criarPastas(c, erro);
    }
    bool moverParaOLixo(const std::string& c, std::string& erro) override {
        if (falha_ == Falha::lixo) return erro = "no", false;
        return ArquivosLinux::moverParaOLixo(c, erro);
    }
    bool copiar(const std::string& o, const std::string& d, std::string& erro) override {
        if (falha_ == Falha::copia) return erro = "no", false;
        return ArquivosLinux::copiar(o, d, erro);
    }

private:
    Falha falha_;
};

}  // namespace

TEST_F(Mover, AFailedMoveShowsTheFailureAlertAndKeepsThisCopyRunning) {
    using F = ArquivosQueFalham::Falha;
    for (const F f : {F::pasta, F::lixo, F::copia}) {
        // Does nothing if the folder is still there, so every round has an older copy to trash
        // whatever the previous round left behind.
        fs::create_directories(casa / "Applications" / "Nembra.app");  // an older copy to trash
        registro->clear();
        // The first 0 accepts the offer; the second answers the failure alert that follows.
        AlertasRoteirizados alertas(registro, {0, 0});
        ArquivosQueFalham falham(f);
        M::Portas portas{alertas, falham, tarefas, aplicativo, lancador};
        EXPECT_EQ(M::oferecer(contexto(), portas), M::Desfecho::falhou);
        ASSERT_EQ(alertas.mostrados.size(), 2u);
        EXPECT_EQ(alertas.mostrados[1],
                  (plataforma::Alerta{"Não deu para mover sozinho",
                                      "Arraste o Nembra para a pasta Aplicativos na janela do instalador e abra de lá.",
                                      {}}));
        // With the failure alert as the last entry, no start and no quit came after it, so the
        // user keeps a running application.
        EXPECT_EQ(registro->back(), "alerta: Não deu para mover sozinho");
        EXPECT_TRUE(lancador.registros.empty());
    }
}

TEST_F(Mover, NothingIsOfferedOutsideTheInstallerOrInATestRun) {
    // One answer is scripted for five calls, since only the last call should show an alert.
    AlertasRoteirizados alertas(registro, {0});
    M::Portas portas{alertas, arquivos, tarefas, aplicativo, lancador};
    auto instalado = contexto();
    instalado.caminhoDoPacote = (casa / "Applications/Nembra.app").string();
    auto semPacote = contexto();
    // The path is still a translocated one, but its last part does not end in .app, so there is no
    // bundle to move.
    semPacote.caminhoDoPacote = (raiz / "AppTranslocation/1A2B/d").string();  // a bare executable's folder
    auto autoteste = contexto();
    autoteste.nomesDoAmbiente.push_back("CI_AUTOTESTE");
    auto sorvProva = contexto();
    sorvProva.nomesDoAmbiente.push_back("SORV_PROVA");
    for (const auto& c : {instalado, semPacote, autoteste, sorvProva}) {
        EXPECT_EQ(M::oferecer(c, portas), M::Desfecho::semOferta) << c.caminhoDoPacote;
    }
    // One suffix away from the real mark, this context must get the offer. It also proves that the
    // same ports do lead to a move, so the four refusals above are not due to the setup.
    auto quaseProva = contexto();
    quaseProva.nomesDoAmbiente.push_back("SORV_PROVA_X");
    EXPECT_EQ(M::oferecer(quaseProva, portas), M::Desfecho::movido);
    EXPECT_EQ(alertas.mostrados.size(), 1u);
}

// With the real launcher: wherever the applications folder is, the copy gets an entry that the
// desktops' validator accepts and that names the copy; a folder that no entry can name leaves
// the copy without one, and says so in the log.
TEST_F(Mover, TheCopyGetsALauncherEntryWhereverItLies) {
    const fs::path dados = casa / ".local/share";
    plataforma::LancadorXdg real(dados);
    const fs::path entrada = real.arquivoDaEntrada("com.sorvane.nembra");
    for (const char* lugar :
         {"Applications", "Meus Apps", "100% = certo", "ção $x `y` \\z \"w\" 'v'", "linha\nnova"}) {
        // A line break is the one thing here that an entry cannot carry. The other names use
        // spaces, percent, dollar, backtick, backslash and quotes, which have a meaning in desktop
        // entries and must be escaped.
        const bool exprimivel = std::string_view(lugar).find('\n') == std::string_view::npos;
        DiarioCapturado diario;
        AlertasRoteirizados alertas(registro, {0});
        M::Portas portas{alertas, arquivos, tarefas, aplicativo, real};
        auto c = contexto();
        c.pastaDeAplicativos = (casa / lugar).string();
        ASSERT_EQ(M::oferecer(c, portas), M::Desfecho::movido) << lugar;
        const fs::path copia = casa / lugar / "Nembra.app";
        ASSERT_TRUE(fs::exists(copia / "Contents/MacOS/Nembra")) << lugar;
        EXPECT_EQ(registro->back(), "terminar");
        if (exprimivel) {
            // Reads the path back from the written entry, so the escaping must be undone to
            // exactly the original name.
            EXPECT_EQ(real.pacoteRegistrado("com.sorvane.nembra"), copia.string()) << lugar;
            EXPECT_EQ(recusaDoValidador(entrada), std::nullopt) << lugar;
            // The message is evaluated only when the check fails, so linhas()[0] is not touched
            // while the log is empty.
            EXPECT_TRUE(diario.linhas().empty()) << lugar << ": " << diario.linhas()[0].mensagem;
        } else {
            EXPECT_FALSE(fs::exists(entrada));
            ASSERT_EQ(diario.linhas().size(), 1u);
            EXPECT_EQ(diario.linhas()[0].nivel, plataforma::NivelDoDiario::erro);
            EXPECT_TRUE(diario.linhas()[0].mensagem.starts_with("lançador: ")) << diario.linhas()[0].mensagem;
        }
        std::string erro;
        // Clears the entry between rounds; otherwise one left by an earlier place would break the
        // check that the line-break folder gets none. Removing must also succeed when no entry was
        // written, as in that last round.
        ASSERT_TRUE(real.remover("com.sorvane.nembra", erro)) << erro;
    }
}
