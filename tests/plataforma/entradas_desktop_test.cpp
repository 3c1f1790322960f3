// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"
#include "tests/support/arvore_temporaria.hpp"

using plataforma::CatalogoDesktop;
using plataforma::EntradaDesktop;

// Keys count only while inside the [Desktop Entry] group. The action group after it repeats Name
// and Exec on purpose: if later groups were read too, they would overwrite the values checked here
// with "Nova janela" and "other".
TEST(EntradasDesktop, ReadsTheDesktopEntryGroupOnly) {
    // One text covers several syntax rules: a comment before the group, spaces around the equals
    // sign, a \s escape (written \\s in C++), a localised key and a quoted path with a space in
    // it.
    const auto e = EntradaDesktop::ler(
        "# a comment\n"
        "[Desktop Entry]\n"
        "Type = Application\n"
        "Name=Editor de\\sTexto\n"
        "Name[pt_BR]=Editor\n"
        "Icon=/opt/editor/icon.png\n"
        "Exec=\"/opt/My Editor/editor\" %U\n"
        "NoDisplay=true\n"
        "[Desktop Action nova]\n"
        "Name=Nova janela\n"
        "Exec=other\n",
        "org.exemplo.Editor");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, "org.exemplo.Editor");
    EXPECT_EQ(e->tipo, "Application");
    // The empty locale asks for the plain Name, so the pt_BR value "Editor" must not appear, and
    // the \s has become a real space.
    EXPECT_EQ(e->nomeEm(""), "Editor de Texto");
    EXPECT_EQ(e->icone, "/opt/editor/icon.png");
    // The quotes keep /opt/My Editor/editor together as one word. Cutting at the first space would
    // leave "My" as the base name.
    EXPECT_EQ(e->programa(), "editor");
    EXPECT_TRUE(e->noDisplay);
    EXPECT_FALSE(e->hidden);
    // One flag is enough to hide an entry: here noDisplay is set and hidden is not.
    EXPECT_FALSE(e->visivel());

    // Without a [Desktop Entry] group there is no entry at all, even when another group has a
    // Name.
    EXPECT_FALSE(EntradaDesktop::ler("[Desktop Action x]\nName=y\n", "x"));
    EXPECT_FALSE(EntradaDesktop::ler("", "x"));
    // Anything but "true" is false.
    EXPECT_TRUE(EntradaDesktop::ler("[Desktop Entry]\nType=Application\nHidden=1\nNoDisplay=True\n", "x")->visivel());
    // A Link still parses, so the result can be dereferenced, but an entry has to be an
    // Application to be visible.
    EXPECT_FALSE(EntradaDesktop::ler("[Desktop Entry]\nType=Link\n", "x")->visivel());
    EXPECT_FALSE(EntradaDesktop::ler("[Desktop Entry]\nType=Application\nHidden=true\n", "x")->visivel());
}

TEST(EntradasDesktop, LocalisedNameFallsBackByTheLocaleRule) {
    const auto e = EntradaDesktop::ler(
        "[Desktop Entry]\nName=Files\nName[pt]=Arquivos (pt)\nName[pt_BR]=Arquivos\nName[sr@latin]=Datoteke\n"
        "Name[sr]=Датотеке\n",
        "f");
    // A hyphen works as an underscore and the encoding is dropped, so pt-BR and pt_BR.UTF-8 both
    // find pt_BR. A country with no name of its own falls back to the language: pt_PT gives pt.
    // The modifier outranks the bare language, so sr_RS@latin takes sr@latin, while sr_RS, having
    // no modifier, must skip it and take sr.
    const std::vector<std::pair<const char*, const char*>> casos{
        {"pt_BR", "Arquivos"},       {"pt-BR", "Arquivos"},       {"pt_BR.UTF-8", "Arquivos"},
        {"pt_PT", "Arquivos (pt)"},  {"pt", "Arquivos (pt)"},     {"en_US.UTF-8", "Files"},
        {"", "Files"},               {"sr_RS@latin", "Datoteke"}, {"sr_RS", "Датотеке"},
    };
    for (const auto& [idioma, nome] : casos) EXPECT_EQ(e->nomeEm(idioma), nome) << idioma;
    // With neither a matching language nor a plain Name the answer is empty, not a name in some
    // other language.
    EXPECT_EQ(EntradaDesktop::ler("[Desktop Entry]\nName[pt]=x\n", "y")->nomeEm("en"), "");
}

TEST(EntradasDesktop, ProgramIsTheBaseNameOfExecsFirstWord) {
    // A leading env and its NAME=VALUE words are skipped, so the third case reaches /usr/bin/gimp;
    // env with nothing after it names no program. In the fourth, the escaped quotes belong to the
    // folder name and do not end the word, which runs up to /run.
    const std::vector<std::pair<const char*, const char*>> casos{
        {"firefox-esr %u", "firefox-esr"},
        {"/usr/lib/firefox-esr/firefox-esr %u", "firefox-esr"},
        {"env GDK_BACKEND=x11 LANG=C /usr/bin/gimp %U", "gimp"},
        {"\"/opt/A \\\"B\\\"/run\" --x", "run"},
        {"  vlc --started-from-file %U", "vlc"},
        {"env", ""},
        {"", ""},
    };
    for (const auto& [exec, programa] : casos) {
        // Setting exec directly tests programa() alone, without the unescaping that ler does on
        // the file's text.
        EntradaDesktop e;
        e.exec = exec;
        EXPECT_EQ(e.programa(), programa) << exec;
    }
}

TEST(EntradasDesktop, CatalogueIdsPrecedenceAndPrograms) {
    ArvoreTemporaria t;
    const auto casa = t / "casa";
    const auto sistema = t / "sistema";
    // The user's copy is hidden and has the same id as the system's. It must still win, or an
    // entry the user hid would come back from the system folder.
    t.escrever("casa/applications/org.exemplo.Editor.desktop",
               "[Desktop Entry]\nType=Application\nName=Meu Editor\nExec=editor\nHidden=true\n");
    t.escrever("sistema/applications/org.exemplo.Editor.desktop",
               "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    // The id is the path below applications with the slash turned into a hyphen:
    // kde/org.kde.dolphin.desktop becomes kde-org.kde.dolphin.
    t.escrever("sistema/applications/kde/org.kde.dolphin.desktop",
               "[Desktop Entry]\nType=Application\nName=Dolphin\nExec=dolphin %u\n");
    // Three entries run vlc. This file name sorts before vlc.desktop, since '-' comes before '.',
    // so name order alone could pick the helper; NoDisplay puts it behind the visible ones.
    t.escrever("sistema/applications/vlc-helper.desktop",
               "[Desktop Entry]\nType=Application\nName=VLC helper\nNoDisplay=true\nExec=vlc --helper\n");
    t.escrever("sistema/applications/vlc.desktop", "[Desktop Entry]\nType=Application\nName=VLC\nExec=vlc %U\n");
    t.escrever("sistema/applications/zz-vlc-other.desktop",
               "[Desktop Entry]\nType=Application\nName=VLC again\nExec=vlc --other\n");
    t.escrever("sistema/applications/script.desktop",
               "[Desktop Entry]\nType=Application\nName=Script\nExec=sh -c \"echo hi\"\n");
    t.escrever("sistema/applications/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nExec=site\n");
    t.escrever("sistema/applications/notes.txt", "[Desktop Entry]\nName=Not an entry\n");
    t.escrever("sistema/applications/broken.desktop", "just text\n");

    // A folder that does not exist adds nothing and does not stop the ones after it from being
    // read.
    const auto c = CatalogoDesktop::carregar({casa, t / "nowhere", sistema});
    ASSERT_TRUE(c.porId("org.exemplo.Editor"));
    EXPECT_EQ(c.porId("org.exemplo.Editor")->nomeEm(""), "Meu Editor");  // the earlier folder wins
    EXPECT_FALSE(c.porId("org.exemplo.Editor")->visivel());
    ASSERT_TRUE(c.porId("kde-org.kde.dolphin"));
    EXPECT_FALSE(c.porId("org.kde.dolphin"));
    EXPECT_FALSE(c.porId("notes"));
    EXPECT_FALSE(c.porId("broken"));

    EXPECT_EQ(c.porPrograma("dolphin")->id, "kde-org.kde.dolphin");
    EXPECT_EQ(c.porPrograma("vlc")->id, "vlc");  // visible first, then folder and name order
    // A hidden entry can still be found by its program when no visible one runs it.
    EXPECT_EQ(c.porPrograma("editor")->id, "org.exemplo.Editor");
    // The shell only runs the script, so a process called sh must not be taken for the Script
    // entry.
    EXPECT_FALSE(c.porPrograma("sh"));
    EXPECT_FALSE(c.porPrograma("site"));
    EXPECT_FALSE(c.desatualizado());
}

TEST(EntradasDesktop, CatalogueNoticesFoldersThatChange) {
    using namespace std::chrono_literals;
    ArvoreTemporaria t;
    t.escrever("dados/applications/a.desktop", "[Desktop Entry]\nType=Application\nName=A\n");
    t.pasta("dados/applications/sub");
    const auto c = CatalogoDesktop::carregar({t / "dados", t / "outros"});
    EXPECT_FALSE(c.desatualizado());

    // Folder times are set by hand: two writes within one clock tick would share one.
    auto mexer = [&](const std::filesystem::path& pasta) {
        std::filesystem::last_write_time(pasta, std::filesystem::last_write_time(pasta) + 5s);
    };
    // Only the nested folder's time moves, so this passes only if the catalogue remembers
    // subfolders as well as applications itself.
    mexer(t / "dados/applications/sub");
    EXPECT_TRUE(c.desatualizado());

    // The catalogue keeps the times it saw when loaded, so c stays out of date and each further
    // change needs a fresh load to start from.
    const auto d = CatalogoDesktop::carregar({t / "dados", t / "outros"});
    EXPECT_FALSE(d.desatualizado());
    t.pasta("outros/applications");  // a folder that appears
    EXPECT_TRUE(d.desatualizado());

    const auto e = CatalogoDesktop::carregar({t / "dados", t / "outros"});
    t.apagar("dados/applications");  // and one that goes
    EXPECT_TRUE(e.desatualizado());
}
