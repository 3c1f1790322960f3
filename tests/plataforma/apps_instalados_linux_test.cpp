// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "plataforma/linux/aplicativos/apps_instalados_linux.hpp"
#include "tests/support/arvore_temporaria.hpp"

using plataforma::AppInstalado;
using plataforma::AppsInstaladosLinux;

// Checks how AppsInstaladosLinux turns a .desktop file into an app: the id comes from the path,
// the name from the entry in the reader's language, and a file that is no application entry gives
// nothing. The first test calls the static idDoArquivo on paths alone, so no file has to exist.
// The others write entries into a temporary tree and pass their paths to ler(). A reader is built
// for one locale, so one file is given to several readers to compare the names they choose.
TEST(AppsInstaladosLinux, TheDesktopFileIdComesFromThePathBelowApplications) {
    // Below the applications folder each slash becomes a dash: kde4/kate.desktop gives kde4-kate.
    // Without such a folder in the path the file's own name is the id. In the last case x/.. is
    // resolved first, or the id would carry the x.
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"/usr/share/applications/org.gnome.Calculator.desktop", "org.gnome.Calculator"},
        {"/usr/share/applications/kde4/kate.desktop", "kde4-kate"},
        {"/home/u/.local/share/applications/a/b/c.desktop", "a-b-c"},
        {"/home/u/Desktop/solto.desktop", "solto"},
        {"/opt/applications/x/../y.desktop", "y"},
    };
    for (const auto& [caminho, id] : casos) EXPECT_EQ(AppsInstaladosLinux::idDoArquivo(caminho), id) << caminho;
}

TEST(AppsInstaladosLinux, OnlyApplicationEntriesAreApps) {
    ArvoreTemporaria arvore;
    const auto arquivo = [&](const std::string& nome, const std::string& texto) {
        return arvore.escrever("dados/applications/" + nome, texto);
    };
    const auto editor = arquivo("org.x.Editor.desktop",
                                "[Desktop Entry]\nType=Application\nName=Text Editor\nName[pt_BR]=Editor de texto\n"
                                "Name[pt]=Editor\nExec=editor %U\n");
    const auto escondido = arquivo("escondido.desktop", "[Desktop Entry]\nType=Application\nName=X\nNoDisplay=true\n");
    const auto sub = arquivo("kde/kate.desktop", "[Desktop Entry]\nType=Application\nName=Kate.app\n");
    const auto semNome = arquivo("sem-nome.desktop", "[Desktop Entry]\nType=Application\n");
    const auto apagado = arquivo("apagado.desktop", "[Desktop Entry]\nType=Application\nName=X\nHidden=true\n");
    const auto link = arquivo("site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
    // The keys are right but stand outside a [Desktop Entry] group, so they do not count.
    const auto semGrupo = arquivo("sem-grupo.desktop", "Type=Application\nName=X\n");
    // A complete entry, refused for its file name alone. The folder below is the reverse: the
    // right suffix on something that is no file.
    const auto texto = arquivo("leia.txt", "[Desktop Entry]\nType=Application\nName=X\n");
    const auto pasta = arvore.pasta("dados/applications/pasta.desktop");

    const AppsInstaladosLinux emPortugues("pt_BR.UTF-8");
    // An entry without a Name takes its id as the name, while a file that gives no app yields
    // nullopt, also when it does not exist.
    const std::vector<std::pair<std::filesystem::path, std::optional<AppInstalado>>> casos = {
        {editor, AppInstalado{"org.x.Editor", "Editor de texto"}},
        {escondido, AppInstalado{"escondido", "X"}},  // not in menus, but an app that runs
        {sub, AppInstalado{"kde-kate", "Kate.app"}},  // the name as the entry has it
        {semNome, AppInstalado{"sem-nome", "sem-nome"}},
        {apagado, std::nullopt},
        {link, std::nullopt},
        {semGrupo, std::nullopt},
        {texto, std::nullopt},
        {pasta, std::nullopt},
        {arvore / "dados/applications/nao-existe.desktop", std::nullopt},
    };
    for (const auto& [caminho, esperado] : casos) EXPECT_EQ(emPortugues.ler(caminho), esperado) << caminho;

    // There is no Name[pt_PT], so the language alone is tried and Name[pt] is taken. An empty
    // locale takes the unmarked Name.
    EXPECT_EQ(AppsInstaladosLinux("pt_PT").ler(editor), (AppInstalado{"org.x.Editor", "Editor"}));
    EXPECT_EQ(AppsInstaladosLinux("").ler(editor), (AppInstalado{"org.x.Editor", "Text Editor"}));
}

TEST(AppsInstaladosLinux, NamesAndIdsThatAreNoValidUtf8AreRepairedWhereTheyAreRead) {
    ArvoreTemporaria arvore;
    // The literal is split after \xff because f and a are hexadecimal digits and would be read as
    // part of the escape.
    const auto nome = arvore.escrever("dados/applications/org.x.Quebrado.desktop",
                                      "[Desktop Entry]\nType=Application\nName=Al\xff" "fa\nName[pt]=Beta \xc3\n");
    const auto id = arvore.escrever("dados/applications/org.x.Id\xfe.desktop",
                                    "[Desktop Entry]\nType=Application\nName=Gama\n");
    const auto semNome = arvore.escrever("dados/applications/sem\xc0nome.desktop", "[Desktop Entry]\nType=Application\n");
    // Each broken byte here becomes U+FFFD, the bytes EF BF BD, in names and ids alike. The entry
    // without a Name shows the repaired id twice.
    const std::vector<std::pair<std::filesystem::path, AppInstalado>> casos = {
        {nome, {"org.x.Quebrado", "Al\xEF\xBF\xBD" "fa"}},
        {id, {"org.x.Id\xEF\xBF\xBD", "Gama"}},
        {semNome, {"sem\xEF\xBF\xBDnome", "sem\xEF\xBF\xBDnome"}},
    };
    for (const auto& [caminho, esperado] : casos) EXPECT_EQ(AppsInstaladosLinux("").ler(caminho), esperado) << caminho;
    // \xc3 opens a two-byte sequence that the end of the line cuts short, and it is replaced by
    // one U+FFFD.
    EXPECT_EQ(AppsInstaladosLinux("pt").ler(nome), (AppInstalado{"org.x.Quebrado", "Beta \xEF\xBF\xBD"}));
}
