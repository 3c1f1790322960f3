// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "plataforma/linux/aplicativos/apps_instalados_linux.hpp"
#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"
#include "tests/support/arvore_temporaria.hpp"

using plataforma::AppInstalado;
using plataforma::AppsInstaladosLinux;
using plataforma::CatalogoDesktop;
using plataforma::EntradaDesktop;

TEST(EntradasDesktop, ReadsTheDesktopEntryGroupOnly) {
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
    EXPECT_EQ(e->nome, "Editor de Texto");
    EXPECT_EQ(e->icone, "/opt/editor/icon.png");
    EXPECT_EQ(e->programa(), "editor");
    EXPECT_TRUE(e->noDisplay);
    EXPECT_FALSE(e->hidden);
    EXPECT_FALSE(e->visivel());

    EXPECT_FALSE(EntradaDesktop::ler("[Desktop Action x]\nName=y\n", "x"));
    EXPECT_FALSE(EntradaDesktop::ler("", "x"));
    EXPECT_FALSE(EntradaDesktop::ler("[Desktop Entry]\nType=Link\n", "x")->visivel());
    EXPECT_EQ(EntradaDesktop::valor("[Desktop Entry]\nX-Marca=a\\sb\n[Outro]\nX-Marca=c\n", "X-Marca"), "a b");
    EXPECT_EQ(EntradaDesktop::valor("[Outro]\nX-Marca=c\n", "X-Marca"), std::nullopt);
}

// What GLib's key-file reader makes of an entry is what the running apps (through the catalogue)
// and the app chooser show: names by the locale's fallback, escapes undone, booleans as GLib reads
// them, and a file GLib refuses is no app at all.
TEST(EntradasDesktop, WhatGLibReadsIsWhatTheAppListsShow) {
    const std::string nomes =
        "[Desktop Entry]\nType=Application\nExec=arquivos\nName=Files\nName[pt]=Arquivos (pt)\n"
        "Name[pt_BR]=Arquivos\nName[sr@latin]=Datoteke\nName[sr]=Датотеке\nName[ca_ES@valencia]=Fitxers (VLC)\n"
        "Name[ca]=Fitxers\n";
    struct Caso {
        const char* nome;
        std::string texto;
        const char* idioma;
        std::optional<std::string> mostrado;  // none: GLib refuses the file, no list has it
        bool visivel = true;
        bool apagado = false;  // Hidden: deleted, so the chooser leaves it out
    };
    const Caso casos[] = {
        {"lang_COUNTRY", nomes, "pt_BR", "Arquivos"},
        {"with a charset", nomes, "pt_BR.UTF-8", "Arquivos"},
        {"another country falls to lang", nomes, "pt_PT", "Arquivos (pt)"},
        {"lang alone", nomes, "pt", "Arquivos (pt)"},
        {"no translation", nomes, "en_US.UTF-8", "Files"},
        {"no language", nomes, "", "Files"},
        {"lang_COUNTRY@MODIFIER", nomes, "ca_ES.UTF-8@valencia", "Fitxers (VLC)"},
        {"modifier, other country", nomes, "ca_AD@valencia", "Fitxers"},
        {"lang@MODIFIER", nomes, "sr_RS@latin", "Datoteke"},
        {"country without modifier", nomes, "sr_RS", "Датотеке"},
        {"escapes", "[Desktop Entry]\nType=Application\nName=\\sEditor\\tde\\\\texto\\n\n", "", " Editor\tde\\texto\n"},
        {"translated escapes", "[Desktop Entry]\nType=Application\nName=X\nName[pt]=Meu\\sEditor\n", "pt", "Meu Editor"},
        {"blanks around =", "[Desktop Entry]\nType = Application\nName = Editor\n", "", "Editor"},
        {"no name", "[Desktop Entry]\nType=Application\n", "pt", ""},
        {"a group of its own after", "[Desktop Entry]\nType=Application\nName=A\n[Desktop Action b]\nName=B\n", "", "A"},
        {"NoDisplay=1", "[Desktop Entry]\nType=Application\nName=A\nNoDisplay=1\n", "", "A", false},
        {"NoDisplay=True is no boolean", "[Desktop Entry]\nType=Application\nName=A\nNoDisplay=True\n", "", "A"},
        {"Hidden=true", "[Desktop Entry]\nType=Application\nName=A\nHidden=true\n", "", "A", false, true},
        {"Hidden=1", "[Desktop Entry]\nType=Application\nName=A\nHidden=1\n", "", "A", false, true},
        {"a line that is no key", "[Desktop Entry]\nType=Application\nName=A\njust text\n", "", std::nullopt},
        {"keys before the group", "Name=B\n[Desktop Entry]\nType=Application\nName=A\n", "", std::nullopt},
        {"an unclosed group", "[Desktop Entry\nType=Application\nName=A\n", "", std::nullopt},
        {"a legacy encoding", "[Desktop Entry]\nEncoding=Legacy-Mixed\nType=Application\nName=A\n", "", std::nullopt},
        {"no entry group", "[Desktop Action x]\nType=Application\nName=A\n", "", std::nullopt},
    };
    for (const Caso& c : casos) {
        ArvoreTemporaria t;
        const auto arquivo = t.escrever("dados/applications/org.x.Caso.desktop", c.texto);
        const auto catalogo = CatalogoDesktop::carregar({t / "dados"}, c.idioma);
        const auto* e = catalogo.porId("org.x.Caso");
        const auto escolhido = AppsInstaladosLinux(c.idioma).ler(arquivo);
        if (!c.mostrado) {
            EXPECT_FALSE(e) << c.nome;
            EXPECT_EQ(escolhido, std::nullopt) << c.nome;
            continue;
        }
        ASSERT_TRUE(e) << c.nome;
        EXPECT_EQ(e->nome, *c.mostrado) << c.nome;
        EXPECT_EQ(e->visivel(), c.visivel) << c.nome;
        // The chooser names an app without a Name by its ID.
        const AppInstalado app{"org.x.Caso", c.mostrado->empty() ? "org.x.Caso" : *c.mostrado};
        EXPECT_EQ(escolhido, c.apagado ? std::nullopt : std::optional(app)) << c.nome;
    }
}

TEST(EntradasDesktop, ProgramIsTheBaseNameOfExecsFirstWord) {
    const std::vector<std::pair<const char*, const char*>> casos{
        {"firefox-esr %u", "firefox-esr"},
        {"/usr/lib/firefox-esr/firefox-esr %u", "firefox-esr"},
        {"env GDK_BACKEND=x11 LANG=C /usr/bin/gimp %U", "gimp"},
        {"\"/opt/A \\\"B\\\"/run\" --x", "run"},
        {"'/opt/um app/run' --x", "run"},
        {"  vlc --started-from-file %U", "vlc"},
        {"env -i FOO=1 prog", "prog"},
        {"\"/opt/sem fim", ""},  // unbalanced quotes: no program
        {"env", ""},
        {"", ""},
    };
    for (const auto& [exec, programa] : casos) {
        EntradaDesktop e;
        e.exec = exec;
        EXPECT_EQ(e.programa(), programa) << exec;
    }
}

TEST(EntradasDesktop, CatalogueIdsPrecedenceAndPrograms) {
    ArvoreTemporaria t;
    const auto casa = t / "casa";
    const auto sistema = t / "sistema";
    t.escrever("casa/applications/org.exemplo.Editor.desktop",
               "[Desktop Entry]\nType=Application\nName=Meu Editor\nExec=editor\nHidden=true\n");
    t.escrever("sistema/applications/org.exemplo.Editor.desktop",
               "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n");
    t.escrever("sistema/applications/kde/org.kde.dolphin.desktop",
               "[Desktop Entry]\nType=Application\nName=Dolphin\nExec=dolphin %u\n");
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

    const auto c = CatalogoDesktop::carregar({casa, t / "nowhere", sistema});
    ASSERT_TRUE(c.porId("org.exemplo.Editor"));
    EXPECT_EQ(c.porId("org.exemplo.Editor")->nome, "Meu Editor");  // the earlier folder wins
    EXPECT_FALSE(c.porId("org.exemplo.Editor")->visivel());
    ASSERT_TRUE(c.porId("kde-org.kde.dolphin"));
    EXPECT_FALSE(c.porId("org.kde.dolphin"));
    EXPECT_FALSE(c.porId("notes"));
    EXPECT_FALSE(c.porId("broken"));

    EXPECT_EQ(c.porPrograma("dolphin")->id, "kde-org.kde.dolphin");
    EXPECT_EQ(c.porPrograma("vlc")->id, "vlc");  // visible first, then folder and name order
    EXPECT_EQ(c.porPrograma("editor")->id, "org.exemplo.Editor");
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
    mexer(t / "dados/applications/sub");
    EXPECT_TRUE(c.desatualizado());

    const auto d = CatalogoDesktop::carregar({t / "dados", t / "outros"});
    EXPECT_FALSE(d.desatualizado());
    t.pasta("outros/applications");  // a folder that appears
    EXPECT_TRUE(d.desatualizado());

    const auto e = CatalogoDesktop::carregar({t / "dados", t / "outros"});
    t.apagar("dados/applications");  // and one that goes
    EXPECT_TRUE(e.desatualizado());
}
