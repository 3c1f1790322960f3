// SPDX-License-Identifier: GPL-3.0-or-later
#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QPixmap>
#include <QTemporaryDir>

#include "app/menu/escolher_apps.hpp"
#include "tests/app/menu_de_teste.hpp"

using namespace lumora;

namespace {

// Drops the icons, so that lists can be compared by identifier and name alone.
std::vector<AppEscolhido> soApps(const std::vector<EscolherApps::AppNaLista>& lista) {
    std::vector<AppEscolhido> apps;
    for (const auto& a : lista) apps.push_back(a.app);
    return apps;
}

}  // namespace

TEST(EscolherApps, RunningOrdinaryAppsNotYetChosen) {
    EspacoNaMemoria espaco;
    // Each entry that must be missing from the result fails for one reason only: not an ordinary
    // app, no identifier, or already chosen.
    espaco.apps = {
        aberto("org.x.Editor", "Editor"),
        aberto("org.x.Bandeja", "Bandeja", false),  // a background or tray-only app
        plataforma::AppAberto{std::nullopt, "Sem identificador", "", true, 7},
        aberto("org.x.Escolhido", "Escolhido"),
        aberto("org.x.Anonimo", ""),  // listed under its identifier
        aberto("org.x.Arquivos", "Arquivos"),
    };
    // The chosen app is recognised by its identifier: the name stored with it differs from the
    // running one, and it is still left out.
    const auto lista = EscolherApps::abertos(espaco, {{"org.x.Escolhido", "Outro nome"}});
    // Sorting uses the name shown, so the nameless app is placed by its identifier, after
    // "Editor".
    EXPECT_EQ(soApps(lista), (std::vector<AppEscolhido>{{"org.x.Arquivos", "Arquivos"},
                                                        {"org.x.Editor", "Editor"},
                                                        {"org.x.Anonimo", "org.x.Anonimo"}}));
}

TEST(EscolherApps, SortedWithoutRegardToCaseKeepingTheSystemsOrderForEqualNames) {
    // Sets the sorting rules, so the result does not depend on the machine's language: "Ábaco" has
    // to come before "beta", which a comparison by character codes would not give.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EspacoNaMemoria espaco;
    espaco.apps = {aberto("id.1", "zeta"), aberto("id.2", "Ábaco"), aberto("id.3", "editor"),
                   aberto("id.4", "Editor"), aberto("id.5", "beta"), aberto("id.6", "EDITOR")};
    const auto lista = EscolherApps::abertos(espaco, {});
    // Restored before the checks, so the tests that follow do not inherit this locale.
    QLocale::setDefault(QLocale::system());
    // The names of id.3, id.4 and id.6 differ only in case and count as equal, so they keep the
    // order in which the system listed them.
    EXPECT_EQ(soApps(lista), (std::vector<AppEscolhido>{{"id.2", "Ábaco"},
                                                        {"id.5", "beta"},
                                                        {"id.3", "editor"},
                                                        {"id.4", "Editor"},
                                                        {"id.6", "EDITOR"},
                                                        {"id.1", "zeta"}}));
}

TEST(EscolherApps, IconsFromAFileOrNone) {
    EspacoNaMemoria espaco;
    // One icon that exists, one path that leads nowhere and one empty path.
    espaco.apps = {aberto("a", "A", true, NEMBRA_ICONE), aberto("b", "B", true, "/nonexistent/icon.png"),
                   aberto("c", "C", true, "")};
    const auto lista = EscolherApps::abertos(espaco, {});
    // An icon that cannot be read does not take the app off the list.
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_FALSE(lista[0].icone.isNull());
    EXPECT_TRUE(lista[1].icone.isNull());
    EXPECT_TRUE(lista[2].icone.isNull());
}

// An icon read from its file anew keeps, in Qt's pixmap cache, scaled copies under keys no later
// read shares: every opening of the menu would add copies. The same file gives the same icon,
// and the same copies, until the file changes.
TEST(EscolherApps, AnIconFileIsReadOnceUntilItChanges) {
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("app.png"));
    // Writes a square image of one colour and sets its modification time by hand, so the second
    // version is newer whatever the clock's resolution. A fatal check in here leaves only the
    // lambda, not the test.
    auto gravar = [&arquivo](int lado, QColor cor, const QDateTime& quando) {
        QImage imagem(lado, lado, QImage::Format_ARGB32);
        imagem.fill(cor);
        ASSERT_TRUE(imagem.save(arquivo));
        QFile f(arquivo);
        // Qt can set the time only on an open file; opening it for reading and writing does not
        // truncate the image just saved.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    };
    // The first version is dated 60 seconds ago and the second 30 seconds later, so the times
    // differ and both lie in the past.
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-60);
    gravar(48, Qt::blue, antes);

    const QIcon primeiro = EscolherApps::iconeDe(arquivo.toStdString());
    const QPixmap copia = primeiro.pixmap(QSize(16, 16));
    for (int vez = 0; vez < 3; ++vez) {
        const QIcon outra = EscolherApps::iconeDe(arquivo.toStdString());
        // Equal keys mean that the icon itself is shared. A second reading of the same file would
        // look the same but have another key.
        EXPECT_EQ(outra.cacheKey(), primeiro.cacheKey());
        // The scaled copy is shared too, which is what stops the cache from growing each time the
        // menu opens.
        EXPECT_EQ(outra.pixmap(QSize(16, 16)).cacheKey(), copia.cacheKey());
    }

    // Size, colour and time all change together, so the test does not tie the detection to one of
    // them.
    gravar(32, Qt::red, antes.addSecs(30));
    const QIcon novo = EscolherApps::iconeDe(arquivo.toStdString());
    EXPECT_NE(novo.cacheKey(), primeiro.cacheKey());
    // The new key alone could still hide old pixels, so the middle of the 16 by 16 copy is checked
    // for the new colour.
    EXPECT_EQ(novo.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::red));
}

TEST(EscolherApps, ThePanelGivesAnAppWithItsIdentifierAndNameWithoutDotApp) {
    const TextosDeTeste textos(
        {{"Escolha o app que deve manter o Mac acordado enquanto estiver aberto", "Choose the app"}, {"Escolher", "Choose"}});
    PainelRoteirizado painel;
    AppsInstaladosNaMemoria instalados;
    // Maps a file to the identifier and name of its application; a path that is not here stands
    // for a file that is no application.
    instalados.apps = {
        {"/a/editor.desktop", {"org.x.Editor", "Editor.app"}},
        {"/a/duplo.desktop", {"org.x.Duplo", "Meu.app Duplo.app"}},
        {"/a/caixa.desktop", {"org.x.Caixa", "Foto.APP"}},
        {"/a/sem-id.desktop", {std::nullopt, "Sem"}},
        {"/a/id-vazio.desktop", {"", "Vazio"}},
    };
    // ".app" is removed wherever it stands, not just at the end: "Meu.app Duplo.app" becomes "Meu
    // Duplo". An empty identifier is refused just like a missing one, since the identifier is what
    // an app is recognised by.
    const std::vector<std::pair<std::optional<std::filesystem::path>, std::optional<AppEscolhido>>> casos = {
        {"/a/editor.desktop", AppEscolhido{"org.x.Editor", "Editor"}},
        {"/a/duplo.desktop", AppEscolhido{"org.x.Duplo", "Meu Duplo"}},
        {"/a/caixa.desktop", AppEscolhido{"org.x.Caixa", "Foto.APP"}},  // the removal is case-sensitive
        {"/a/sem-id.desktop", std::nullopt},
        {"/a/id-vazio.desktop", std::nullopt},
        {"/a/nada.txt", std::nullopt},  // not an application
        {std::nullopt, std::nullopt},   // cancelled
    };
    for (const auto& [escolha, esperado] : casos) {
        SCOPED_TRACE(escolha ? escolha->string() : "cancel");
        // One scripted choice for each case, so every call starts from its own answer.
        painel.escolhas = {escolha};
        EXPECT_EQ(EscolherApps::procurar(painel, instalados, textos), esperado);
    }
    // The panel opens exactly once per case, also when the choice is cancelled or refused: a
    // refusal does not ask again.
    ASSERT_EQ(painel.pedidos.size(), casos.size());
    EXPECT_EQ(painel.pedidos[0], (plataforma::PedidoDeAbrir{"Choose the app", "Choose"}));
}

TEST(EscolherApps, ThisAppIsLeftOutByItsIdentifierAndByItsProcess) {
    EspacoNaMemoria espaco;
    espaco.apps = {aberto("com.sorvane.nembra", "Nembra"), aberto("nembra-de-outra-entrada", "Nembra (pacote)"),
                   aberto("org.x.Editor", "Editor")};
    // The second entry stands for this same program listed under another identifier, which only
    // its process number can give away.
    espaco.apps[0].pid = 10;
    espaco.apps[1].pid = 4242;
    espaco.apps[2].pid = 11;
    // How the app describes itself, as identifier and process, with the identifiers that should
    // remain.
    struct Caso {
        const char* nome;
        EscolherApps::EsteApp este;
        std::vector<std::string> ids;
    };
    // A match on either one is enough to be left out, and an empty description leaves out nothing.
    // The expected order follows the names: "Editor", "Nembra", "Nembra (pacote)".
    const Caso casos[] = {
        {"unknown", {}, {"org.x.Editor", "com.sorvane.nembra", "nembra-de-outra-entrada"}},
        {"by identifier", {"com.sorvane.nembra", 0}, {"org.x.Editor", "nembra-de-outra-entrada"}},
        {"by process", {std::nullopt, 4242}, {"org.x.Editor", "com.sorvane.nembra"}},
        {"both", {"com.sorvane.nembra", 4242}, {"org.x.Editor"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<std::string> ids;
        for (const auto& a : EscolherApps::abertos(espaco, {}, c.este)) ids.push_back(a.app.id);
        EXPECT_EQ(ids, c.ids);
    }
}
