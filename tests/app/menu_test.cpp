// SPDX-License-Identifier: GPL-3.0-or-later
#include <QActionGroup>
#include <QApplication>
#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <functional>

#include "app/menu/menu.hpp"
#include "app/updates/atualizacoes.hpp"
#include "core/preferencias.hpp"
#include "plataforma/equivalentes_de_menu.hpp"
#include "plataforma/linux/item_de_status/menu_dbus.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"
#include "tests/app/menu_de_teste.hpp"
#include "tests/support/barramento_privado.hpp"
#include "tests/support/objetos_vivos.hpp"

using namespace lumora;

namespace {

using Traducoes = std::map<std::string, std::string, std::less<>>;

// The fixture for tests that drive the menu by hand: they build it with Menu::montar, find an item
// by its visible title, trigger it, and then read the fakes (saved preferences, power calls, panel
// requests). The helpers walk Gatilhos, then the app item, then Escolher apps.
class MenuDoOlho : public ComControlador {
protected:
    // The submenu of an item of `menu`.
    static QMenu* sub(const QMenu& m, const QString& titulo) {
        // Null both when no item has this title and when the item has no submenu, so a test can
        // assert on either with one check.
        QAction* a = itemChamado(m, titulo);
        return a ? a->menu() : nullptr;
    }
    QMenu* gatilhos(QMenu& m) { return sub(m, "Gatilhos"); }
    // Looks the submenus up by their untranslated titles and dereferences what it finds, so it
    // needs a menu whose Gatilhos item exists under that name. A test with a translated table
    // calls sub with the translated titles instead.
    QMenu* doApp(QMenu& m) { return sub(*gatilhos(m), "Quando um app estiver aberto"); }
    QMenu* escolher(QMenu& m) { return sub(*doApp(m), "Escolher apps"); }

    // Picks from the log the messages that start with "aviso:". Tests compare the result with an
    // empty list to show that a change made by the user's own click announced nothing.
    std::vector<std::string> avisosNoDiario() const {
        std::vector<std::string> a;
        for (const auto& m : diario.mensagens()) {
            if (m.starts_with("aviso:")) a.push_back(m);
        }
        return a;
    }
};

}  // namespace

TEST_F(MenuDoOlho, ItemsInOrder) {
    iniciar();
    auto menu = Menu::montar(*app);
    // Views show as "<view>", separators as "---" and the section title in brackets. The list ends
    // in a view although the last action is the quit item checked below: that one is hidden, so it
    // is left out.
    EXPECT_EQ(itensDe(*menu), (std::vector<std::string>{
                                  "<view>", "<view>", "---", "[Modo]", "Tela acesa", "Mac ligado (tela pode apagar)",
                                  "---", "Gatilhos", "---", "Ajustes…", "Procurar atualizações…", "<view>"}));

    QAction* ajustes = itemChamado(*menu, "Ajustes…");
    EXPECT_EQ(ajustes->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_FALSE(itemChamado(*menu, "Procurar atualizações…")->isEnabled());

    // The quit item stays in the menu although it is hidden, and it must keep its shortcut: the
    // shortcut test further down quits through Ctrl+Q.
    QAction* sair = menu->actions().back();
    EXPECT_EQ(sair->text(), "Sair do Nembra");
    EXPECT_FALSE(sair->isVisible());
    EXPECT_EQ(sair->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    for (const auto& [titulo, dado, marcado] : std::vector<std::tuple<QString, QString, bool>>{
             {"Tela acesa", "telaAcesa", true}, {"Mac ligado (tela pode apagar)", "macLigado", false}}) {
        QAction* modo = itemChamado(*menu, titulo);
        EXPECT_EQ(modo->data(), QVariant(dado));
        EXPECT_TRUE(modo->isCheckable());
        EXPECT_EQ(modo->isChecked(), marcado);
        EXPECT_TRUE(modo->shortcut().isEmpty());
        // The two modes must share an exclusive group, so that checking one unchecks the other and
        // exactly one mode shows as current.
        ASSERT_NE(modo->actionGroup(), nullptr);
        EXPECT_TRUE(modo->actionGroup()->isExclusive());
    }
}

TEST_F(MenuDoOlho, TextsComeFromTheStringTable) {
    // The table is partial on purpose: "Escolher apps" has no entry, and the lookup further down
    // still finds it under that text, so a missing translation falls back to the Portuguese key.
    textos = std::make_shared<TextosDeTeste>(Traducoes{{"Modo", "Mode"},
                                                       {"Tela acesa", "Screen On"},
                                                       {"Gatilhos", "Triggers"},
                                                       {"Quando um app estiver aberto", "When an App Is Open"},
                                                       {"Outro…", "Other…"},
                                                       {"Sair do Nembra", "Quit Nembra"}});
    iniciar();
    auto menu = Menu::montar(*app);
    // Positions follow the order tested above: two views and a separator take 0 to 2, so the mode
    // title is at 3 and the first mode at 4.
    EXPECT_EQ(itensDe(*menu).at(3), "[Mode]");
    EXPECT_EQ(itensDe(*menu).at(4), "Screen On");
    QMenu* g = sub(*menu, "Triggers");
    ASSERT_NE(g, nullptr);
    QMenu* a = sub(*g, "When an App Is Open");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(itensDe(*sub(*a, "Escolher apps")), std::vector<std::string>{"Other…"});
    EXPECT_EQ(menu->actions().back()->text(), "Quit Nembra");
}

TEST_F(MenuDoOlho, ShortcutsWorkWhileTheMenuIsOpen) {
    iniciar();
    auto menu = Menu::montar(*app);
    // popup returns at once, where exec would block in its own event loop and leave no chance to
    // send the key.
    menu->popup(QPoint(0, 0));
    QTest::keyClick(menu.get(), Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(ajustesDe, std::vector<AppDelegate*>{app.get()});
    EXPECT_EQ(terminacoes, 0);

    // Also from a submenu.
    menu = Menu::montar(*app);
    menu->popup(QPoint(0, 0));
    QMenu* g = gatilhos(*menu);
    g->popup(QPoint(10, 10));
    // While a popup is open, the keyboard goes to the active one. This makes sure that the key
    // below tests the submenu and not the menu under it.
    ASSERT_EQ(QApplication::activePopupWidget(), g);
    QTest::keyClick(g, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_FALSE(g->isVisible());
    EXPECT_EQ(terminacoes, 1);
    // Still the one opening from the first half: Ctrl+Q from the submenu quits and does not reach
    // the settings item as well.
    EXPECT_EQ(ajustesDe.size(), 1u);
}

TEST_F(MenuDoOlho, SettingsItemOpensTheSettingsWindow) {
    iniciar();
    auto menu = Menu::montar(*app);
    itemChamado(*menu, "Ajustes…")->trigger();
    EXPECT_EQ(ajustesDe, std::vector<AppDelegate*>{app.get()});
}

TEST(MenuEmTabela, TriggersFollowTheMachine) {
    // A case sets up the fake machine before the controller starts, and gives the trigger titles
    // expected for it. The monitor trigger needs a built-in display: displays 1 and 2 online do
    // not offer it until 2 is marked as built in.
    struct Caso {
        const char* nome;
        std::function<void(Bancada&)> maquina;
        std::vector<std::string> itens;
    };
    const std::vector<Caso> casos = {
        {"desktop with external displays only",
         [](Bancada& b) {
             b.telas->online = {1, 2};
         },
         {"Quando um app estiver aberto"}},
        {"desktop with a built-in display",
         [](Bancada& b) {
             b.telas->online = {1, 2};
             b.telas->embutidas = {2};
         },
         {"Quando houver monitor externo", "Quando um app estiver aberto"}},
        {"portable", [](Bancada& b) { b.fontes->info = portatil(false); },
         {"Quando estiver na tomada", "Quando houver monitor externo", "Quando um app estiver aberto"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Bancada b;
        c.maquina(b);
        // The monitor trigger is preferred in all three cases, including the desktop that does not
        // offer it. There the loop below expects no checked item, since the one stored trigger has
        // no item to show it.
        b.preferir({Gatilho::monitor});
        b.iniciar();
        auto menu = Menu::montar(*b.app);
        QMenu* g = itemChamado(*menu, "Gatilhos")->menu();
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(itensDe(*g), c.itens);
        for (QAction* a : g->actions()) {
            EXPECT_TRUE(a->isCheckable());
            EXPECT_EQ(a->isChecked(), a->text() == "Quando houver monitor externo") << a->text().toStdString();
        }
        // Three items means the portable case, the one that offers both of these triggers. Their
        // data is the text that alternarGatilho receives to tell which trigger was clicked.
        if (c.itens.size() == 3) {
            EXPECT_EQ(itemChamado(*g, "Quando estiver na tomada")->data(), QVariant(QStringLiteral("tomada")));
            EXPECT_EQ(itemChamado(*g, "Quando houver monitor externo")->data(), QVariant(QStringLiteral("monitor")));
        }
        EXPECT_NE(itemChamado(*g, "Quando um app estiver aberto")->menu(), nullptr);
    }
}

TEST_F(MenuDoOlho, TheAppSubmenuListsChosenAndRunningApps) {
    preferir({Gatilho::app}, {{"org.x.Alfa", "Alfa"}, {"org.x.Beta", "Beta"}});
    // Four running apps for four outcomes: Zeta has an icon, Alfa is already chosen, Bandeja has
    // the flag false and so is not offered, and eta starts with a small letter to test the
    // sorting.
    espaco->apps = {aberto("org.x.Zeta", "Zeta", true, NEMBRA_ICONE), aberto("org.x.Alfa", "Alfa"),
                    aberto("org.x.Bandeja", "Bandeja", false), aberto("org.x.Eta", "eta")};
    iniciar();
    auto menu = Menu::montar(*app);
    QMenu* apps = doApp(*menu);
    ASSERT_NE(apps, nullptr);
    EXPECT_TRUE(itemChamado(*gatilhos(*menu), "Quando um app estiver aberto")->isChecked());
    EXPECT_EQ(itensDe(*apps),
              (std::vector<std::string>{"Usar este gatilho", "---", "Alfa", "Beta", "---", "Escolher apps"}));
    QAction* usar = itemChamado(*apps, "Usar este gatilho");
    EXPECT_EQ(usar->data(), QVariant(QStringLiteral("app")));
    EXPECT_TRUE(usar->isChecked());
    // Beta is chosen but not running, and it is listed and checked all the same: this part of the
    // menu shows the stored choice, not what is open.
    for (const char* nome : {"Alfa", "Beta"}) {
        QAction* a = itemChamado(*apps, nome);
        // A chosen app carries just its identifier, which is enough to remove it. A running app,
        // below, carries the identifier and the name, because both are stored when it is added.
        EXPECT_EQ(a->data(), QVariant(QStringLiteral("org.x.") + nome));
        EXPECT_TRUE(a->isChecked());
        EXPECT_EQ(a->toolTip(), "Clique para tirar da lista");
    }
    // QMenu does not show the tooltips of its actions unless this is turned on, so without it the
    // hint on how to remove an app would not appear.
    EXPECT_TRUE(apps->toolTipsVisible());

    QMenu* e = escolher(*menu);
    // The order ignores case: by character code "Z" (90) would come before "e" (101), and Zeta
    // would be first. Alfa is missing because it is already among the chosen apps.
    EXPECT_EQ(itensDe(*e), (std::vector<std::string>{"eta", "Zeta", "---", "Outro…"}));
    QAction* zeta = itemChamado(*e, "Zeta");
    EXPECT_EQ(zeta->data(), QVariant(QStringList{"org.x.Zeta", "Zeta"}));
    EXPECT_FALSE(zeta->icon().isNull());
    EXPECT_TRUE(itemChamado(*e, "eta")->icon().isNull());
    EXPECT_FALSE(itemChamado(*e, "Outro…")->data().isValid());
}

// The menu is built, shown and dropped at every opening: an opening keeps nothing, neither
// objects (items, views, menus left with a longer-lived owner) nor new copies of the running
// apps' icons in Qt's pixmap cache, which an icon read anew from its file would add.
TEST_F(MenuDoOlho, EachOpeningKeepsNothingOfItself) {
    preferir({Gatilho::app}, {{"org.x.Alfa", "Alfa"}});
    espaco->apps = {aberto("org.x.Zeta", "Zeta", true, NEMBRA_ICONE), aberto("org.x.Eta", "Eta")};
    fontes->info = portatil(true);
    iniciar();
    ObjetosVivos vivos;
    auto abrir = [this] {
        auto menu = app->montarMenu();
        // Each of the four nested menus is really shown and its events handled, so that what Qt
        // creates on showing is part of the count, not just what building creates.
        for (QMenu* m : {menu.get(), gatilhos(*menu), doApp(*menu), escolher(*menu)}) {
            m->popup(QPoint(20, 20));
            QCoreApplication::processEvents();
        }
        const QAction* zeta = itemChamado(*escolher(*menu), "Zeta");
        // Cache keys identify the image data: the same keys at a later opening mean the same icon
        // was reused, while one read again from its file would have new keys.
        const std::pair<qint64, qint64> icone{zeta->icon().cacheKey(), zeta->icon().pixmap(QSize(16, 16)).cacheKey()};
        menu->close();
        menu.reset();
        // Objects released with deleteLater die when this event is delivered, which a plain
        // processEvents outside an event loop does not ensure. Without this step they would be
        // counted as still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return icone;
    };
    // The first opening may create things that live on, such as caches and shared objects. The
    // baseline is therefore taken after it, and the five further openings must add nothing.
    const auto primeiro = abrir();
    const std::size_t depoisDaPrimeira = vivos.quantos();
    const auto classes = vivos.porClasse();
    for (int vez = 0; vez < 5; ++vez) EXPECT_EQ(abrir(), primeiro);
    EXPECT_EQ(vivos.quantos(), depoisDaPrimeira);
    // Equal totals could hide one object lost and another gained; the count by class rules that
    // out and names the class when the test fails.
    EXPECT_EQ(vivos.porClasse(), classes);
}

TEST_F(MenuDoOlho, WithNothingChosenAndNothingRunningTheSubmenusAreShort) {
    iniciar();
    auto menu = Menu::montar(*app);
    // An empty section takes its separator along: with chosen apps there is a separator on both
    // sides of them, here a single one remains. The same goes for the running apps before "Outro…"
    // below.
    EXPECT_EQ(itensDe(*doApp(*menu)), (std::vector<std::string>{"Usar este gatilho", "---", "Escolher apps"}));
    EXPECT_FALSE(itemChamado(*doApp(*menu), "Usar este gatilho")->isChecked());
    EXPECT_EQ(itensDe(*escolher(*menu)), std::vector<std::string>{"Outro…"});
}

TEST_F(MenuDoOlho, ChangingTheModeWhileAwakeTakesTheLockInTheNewMode) {
    iniciar();
    app->receber(Evento::ligar(std::nullopt));
    const Estado antes = app->estado;
    auto menu = Menu::montar(*app);
    itemChamado(*menu, "Mac ligado (tela pode apagar)")->trigger();
    EXPECT_EQ(app->prefs.modo, Modo::macLigado);
    EXPECT_EQ(salvas().modo, Modo::macLigado);
    // A change of mode is not a new session: the state, with whatever it holds about its end, must
    // be the same before and after.
    EXPECT_EQ(app->estado, antes);
    // The order matters: the lock of the new mode is taken before lock 1 is released, so the
    // machine is not left without a lock in between, when it could fall asleep.
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, mac, "liberar 1"}));
}

TEST_F(MenuDoOlho, ThePowerTriggerGoesOnAndOffWithoutNotices) {
    fontes->info = portatil(true);
    iniciar();
    auto menu = Menu::montar(*app);
    itemChamado(*gatilhos(*menu), "Quando estiver na tomada")->trigger();
    EXPECT_EQ(app->prefs.gatilhos, ConjuntoDeGatilhos{Gatilho::tomada});
    EXPECT_EQ(salvas().gatilhos, ConjuntoDeGatilhos{Gatilho::tomada});
    // The machine is already on mains power, so turning the trigger on takes the lock within the
    // click, with no wait for a change in the power source.
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
    EXPECT_EQ(item->imagem.nomeDoIcone, "nembra-acordado-symbolic");
    EXPECT_EQ(item->textoDoEstado, "Ligado pelo gatilho: carregador");

    // A menu shows the preferences as they were when it was built. The next click is a new
    // opening, so it gets a new menu, in which the item now starts checked.
    menu = Menu::montar(*app);
    itemChamado(*gatilhos(*menu), "Quando estiver na tomada")->trigger();
    EXPECT_TRUE(salvas().gatilhos.vazio());
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1"}));
    EXPECT_EQ(avisosNoDiario(), std::vector<std::string>{});
}

TEST_F(MenuDoOlho, TheAppTriggerWithNoAppChosenAsksForOneFirst) {
    textos = std::make_shared<TextosDeTeste>(
        Traducoes{{"Escolha o app que deve manter o Mac acordado enquanto estiver aberto", "Pick the app"},
                  {"Escolher", "Pick"}});
    iniciar();
    // The whole store is compared, not just the app list, so that a cancel which writes even an
    // unchanged preference under a new key would show.
    const auto guardado = defaults.valores();

    // Cancelled: nothing changes and nothing is saved.
    auto menu = Menu::montar(*app);
    itemChamado(*doApp(*menu), "Usar este gatilho")->trigger();
    // No answer was prepared for the panel, and that counts as a cancel. The request carries the
    // message and the button text, both taken from the string table.
    ASSERT_EQ(painel->pedidos.size(), 1u);
    EXPECT_EQ(painel->pedidos[0], (plataforma::PedidoDeAbrir{"Pick the app", "Pick"}));
    EXPECT_EQ(app->prefs, Preferencias{});
    EXPECT_EQ(defaults.valores(), guardado);

    // A file that is no app with an identifier counts as a cancel.
    instalados->apps["/apps/sem-id.desktop"] = {std::nullopt, "Sem"};
    painel->escolhas = {std::filesystem::path("/apps/sem-id.desktop")};
    menu = Menu::montar(*app);
    itemChamado(*doApp(*menu), "Usar este gatilho")->trigger();
    EXPECT_EQ(defaults.valores(), guardado);

    // Chosen: the app is added and the trigger holds at once, since the app runs.
    espaco->apps = {aberto("org.x.Editor", "Editor")};
    // The installed name is "Editor.app" but "Editor" is what gets saved below: the suffix is
    // dropped before the name is stored and shown in the menu.
    instalados->apps["/apps/org.x.Editor.desktop"] = {"org.x.Editor", "Editor.app"};
    painel->escolhas = {std::filesystem::path("/apps/org.x.Editor.desktop")};
    menu = Menu::montar(*app);
    itemChamado(*doApp(*menu), "Usar este gatilho")->trigger();
    EXPECT_EQ(salvas().apps, (std::vector<AppEscolhido>{{"org.x.Editor", "Editor"}}));
    EXPECT_EQ(salvas().gatilhos, ConjuntoDeGatilhos{Gatilho::app});
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
    EXPECT_EQ(avisosNoDiario(), std::vector<std::string>{});
}

TEST_F(MenuDoOlho, TheAppTriggerWithAppsChosenOnlySwitches) {
    preferir({}, {{"org.x.Alfa", "Alfa"}});
    iniciar();
    auto menu = Menu::montar(*app);
    itemChamado(*doApp(*menu), "Usar este gatilho")->trigger();
    // With a list already there the item is a plain switch and opens no panel. Turning it off
    // keeps the list, so turning it on again needs no new choice.
    EXPECT_TRUE(painel->pedidos.empty());
    EXPECT_EQ(salvas().gatilhos, ConjuntoDeGatilhos{Gatilho::app});

    menu = Menu::montar(*app);
    itemChamado(*doApp(*menu), "Usar este gatilho")->trigger();
    EXPECT_TRUE(salvas().gatilhos.vazio());
    EXPECT_EQ(salvas().apps, (std::vector<AppEscolhido>{{"org.x.Alfa", "Alfa"}}));
}

TEST_F(MenuDoOlho, ClickingAChosenAppRemovesItAndTheLastOneTakesTheTriggerAlong) {
    preferir({Gatilho::app}, {{"org.x.Alfa", "Alfa"}, {"org.x.Beta", "Beta"}});
    espaco->apps = {aberto("org.x.Alfa", "Alfa")};
    iniciar();
    // Alfa is chosen and running, so the trigger already holds a lock at the start; it is the lock
    // that the first removal must release.
    ASSERT_EQ(energia->chamadas, std::vector<std::string>{tela});

    auto menu = Menu::montar(*app);
    itemChamado(*doApp(*menu), "Alfa")->trigger();
    EXPECT_EQ(salvas().apps, (std::vector<AppEscolhido>{{"org.x.Beta", "Beta"}}));
    // Removing one of two apps leaves the trigger on, although the app that remains is not
    // running. It goes off with the last app, since with an empty list it would have nothing to
    // watch.
    EXPECT_EQ(salvas().gatilhos, ConjuntoDeGatilhos{Gatilho::app});
    // Alfa no longer counts, and Beta is not running.
    EXPECT_EQ(energia->chamadas, (std::vector<std::string>{tela, "liberar 1"}));

    menu = Menu::montar(*app);
    itemChamado(*doApp(*menu), "Beta")->trigger();
    EXPECT_TRUE(salvas().apps.empty());
    EXPECT_TRUE(salvas().gatilhos.vazio());
}

TEST_F(MenuDoOlho, ARunningAppIsAddedAndTurnsTheTriggerOn) {
    espaco->apps = {aberto("org.x.Zeta", "Zeta")};
    iniciar();
    auto menu = Menu::montar(*app);
    itemChamado(*escolher(*menu), "Zeta")->trigger();
    EXPECT_EQ(salvas().apps, (std::vector<AppEscolhido>{{"org.x.Zeta", "Zeta"}}));
    EXPECT_EQ(salvas().gatilhos, ConjuntoDeGatilhos{Gatilho::app});
    // One click adds the app, turns the trigger on and takes the lock, all before trigger()
    // returns: no event is processed between the click and these checks.
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
    EXPECT_EQ(avisosNoDiario(), std::vector<std::string>{});
}

TEST_F(MenuDoOlho, OtherWithAnAppAlreadyListedOnlyTurnsTheTriggerOn) {
    // The stored name differs from the installed one on purpose. Apps are matched by identifier,
    // so choosing org.x.Editor again adds no second entry and "Meu Editor" is not replaced by
    // "Editor".
    preferir({}, {{"org.x.Editor", "Meu Editor"}});
    instalados->apps["/apps/org.x.Editor.desktop"] = {"org.x.Editor", "Editor"};
    painel->escolhas = {std::filesystem::path("/apps/org.x.Editor.desktop")};
    iniciar();
    auto menu = Menu::montar(*app);
    itemChamado(*escolher(*menu), "Outro…")->trigger();
    EXPECT_EQ(painel->pedidos.size(), 1u);
    EXPECT_EQ(salvas().apps, (std::vector<AppEscolhido>{{"org.x.Editor", "Meu Editor"}}));
    EXPECT_EQ(salvas().gatilhos, ConjuntoDeGatilhos{Gatilho::app});

    // A second, new app goes at the end; a cancel changes nothing.
    instalados->apps["/apps/org.y.Outro.desktop"] = {"org.y.Outro", "Outro"};
    // One answer for each of the two clicks below: the new app first, then no file, which is the
    // cancel.
    painel->escolhas = {std::filesystem::path("/apps/org.y.Outro.desktop"), std::nullopt};
    menu = Menu::montar(*app);
    itemChamado(*escolher(*menu), "Outro…")->trigger();
    menu = Menu::montar(*app);
    itemChamado(*escolher(*menu), "Outro…")->trigger();
    EXPECT_EQ(salvas().apps,
              (std::vector<AppEscolhido>{{"org.x.Editor", "Meu Editor"}, {"org.y.Outro", "Outro"}}));
}

TEST_F(MenuDoOlho, ItemsWithDataOfTheWrongKindDoNothing) {
    fontes->info = portatil(true);
    preferir({Gatilho::tomada}, {{"org.x.Alfa", "Alfa"}});
    iniciar();
    // No menu is built in this test, so the shared target that menu items report to is pointed at
    // the controller by hand.
    Menu::Alvo& alvo = Menu::Alvo::compartilhado();
    alvo.app = app.get();
    const Preferencias antes = app->prefs;
    // The lists matter because QVariant turns a string list with a single entry into that string.
    // Taken that way, {"tomada"} would switch off the trigger that is on here. The last two have
    // one and three entries where an app needs exactly two, identifier and name.
    const std::vector<QVariant> dados = {QVariant(), QVariant(3), QVariant(QStringLiteral("outro")),
                                         QVariant(QStringLiteral("Tomada")), QVariant(QStringList{"tomada"}),
                                         QVariant(QStringList{"org.x.Novo"}),
                                         QVariant(QStringList{"org.x.Novo", "Novo", "extra"})};
    for (const QVariant& dado : dados) {
        SCOPED_TRACE(dado.toString().toStdString());
        QAction a;
        a.setData(dado);
        // Each value goes to all four handlers, so data meant for one kind of item is also tried
        // on the others. Both the preferences in memory and the saved ones must stay as they were.
        alvo.mudarModo(&a);
        alvo.alternarGatilho(&a);
        alvo.adicionarApp(&a);
        alvo.tirarApp(&a);
        EXPECT_EQ(app->prefs, antes);
        EXPECT_EQ(salvas(), antes);
    }
    alvo.mudarModo(nullptr);
    alvo.alternarGatilho(nullptr);
    alvo.adicionarApp(nullptr);
    EXPECT_EQ(app->prefs, antes);
    // The one lock comes from the power trigger at the start. Anything more would mean that some
    // item changed the mode or a trigger after all.
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
}

TEST_F(MenuDoOlho, TimeLabelAndNoticeSwitchesOfTheSettingsWindow) {
    iniciar();
    app->receber(Evento::ligar(1800));
    // 1800 seconds are 30 minutes. The leading space is part of the title and keeps the text apart
    // from the icon.
    ASSERT_EQ(item->titulo, " 30min");
    Menu::Alvo& alvo = Menu::Alvo::compartilhado();
    alvo.app = app.get();

    alvo.alternarTempo();
    EXPECT_FALSE(app->prefs.mostrarTempo);
    EXPECT_FALSE(salvas().mostrarTempo);
    // The title follows the switch at once, without waiting for the next update of the remaining
    // time.
    EXPECT_EQ(item->titulo, "");
    alvo.alternarTempo();
    EXPECT_TRUE(salvas().mostrarTempo);
    EXPECT_EQ(item->titulo, " 30min");

    alvo.alternarAvisos();
    EXPECT_FALSE(salvas().avisar);
    alvo.alternarAvisos();
    EXPECT_TRUE(salvas().avisar);
    // These switches change what is shown and announced. The session started above keeps its lock,
    // neither released nor taken again.
    EXPECT_EQ(energia->chamadas, std::vector<std::string>{tela});
}

TEST_F(MenuDoOlho, WithTheControllerGoneTheItemsDoNothing) {
    espaco->apps = {aberto("org.x.Zeta", "Zeta")};
    iniciar();
    auto menu = Menu::montar(*app);
    QAction* modo = itemChamado(*menu, "Mac ligado (tela pode apagar)");
    QAction* zeta = itemChamado(*escolher(*menu), "Zeta");
    QAction* outro = itemChamado(*escolher(*menu), "Outro…");
    QAction* ajustes = itemChamado(*menu, "Ajustes…");
    // The menu outlives the controller here, with its actions still connected, as can happen when
    // the app shuts down with a menu open. The handlers must notice that the controller is gone
    // instead of using it.
    app.reset();
    // Read after the controller is destroyed, so that the comparison covers the clicks alone and
    // not what its end may have saved.
    const auto guardado = defaults.valores();
    modo->trigger();
    zeta->trigger();
    outro->trigger();
    ajustes->trigger();
    Menu::Alvo::compartilhado().alternarTempo();
    Menu::Alvo::compartilhado().alternarAvisos();
    EXPECT_EQ(defaults.valores(), guardado);
    EXPECT_TRUE(painel->pedidos.empty());
    EXPECT_TRUE(ajustesDe.empty());
}

// The language change.

TEST_F(MenuDoOlho, ChoosingTheLanguageInEffectDoesNothing) {
    // A regional variant counts as its language: "en-GB" is already English, so choosing English
    // neither asks nor relaunches, and the stored value is not rewritten as "en".
    defaults.gravar("AppleLanguages", Valor(Valor::Lista{"en-GB"}));
    iniciar();
    app->receber(Evento::ligar(std::nullopt));
    const auto guardado = defaults.valores();
    Menu::trocarIdioma(sorvkit::Idioma::ingles, *app);
    EXPECT_TRUE(alertas->mostrados.empty());
    EXPECT_TRUE(tarefas->inicios.empty());
    EXPECT_EQ(defaults.valores(), guardado);
    EXPECT_EQ(terminacoes, 0);
}

TEST_F(MenuDoOlho, WhileAsleepTheLanguageChangesAtOnceAndTheAppRelaunches) {
    iniciar();
    Menu::trocarIdioma(sorvkit::Idioma::portugues, *app);
    EXPECT_TRUE(alertas->mostrados.empty());
    EXPECT_EQ(defaults.objeto("AppleLanguages"), Valor(Valor::Lista{"pt-BR"}));
    // A shell does the relaunch, because the new instance must start after the old one ends. kill
    // -0 sends no signal and just tests whether process 4242 exists; the loop asks every 0.1
    // seconds. The program's path is passed as an argument and reaches exec as $0, so spaces or
    // quotes in it need no escaping.
    EXPECT_EQ(tarefas->inicios,
              (std::vector<TarefasGravadas::Inicio>{
                  {"/bin/sh",
                   {"-c", "while /bin/kill -0 4242 2>/dev/null; do /bin/sleep 0.1; done; exec \"$0\"",
                    "/opt/Nembra.app/Contents/MacOS/Nembra"}}}));
    EXPECT_EQ(terminacoes, 1);
}

TEST(MenuEmTabela, WhileAwakeTheLanguageChangeAsksFirst) {
    const std::vector<std::pair<const char*, std::function<void(Bancada&)>>> acordados = {
        {"by the menu", [](Bancada& b) { b.app->receber(Evento::ligar(900)); }},
        {"by a trigger",
         [](Bancada& b) {
             b.fontes->info = portatil(true);
             // The controller has already started, so the trigger is set directly in its
             // preferences and the triggers are read again to make it hold.
             b.app->prefs.gatilhos = {Gatilho::tomada};
             b.app->lerGatilhos(false);
         }},
    };
    for (const auto& [como, acordar] : acordados) {
        // The answer is the index of the button: 0 is the change, 1 is Cancelar, and -1 is
        // neither. Anything but 0 must leave the language and the app alone.
        for (const int resposta : {1, -1, 0}) {
            SCOPED_TRACE(std::string(como) + ", answer " + std::to_string(resposta));
            Bancada b;
            b.textos = std::make_shared<TextosDeTeste>(Traducoes{{"Trocar idioma", "Change Language"}});
            b.iniciar();
            acordar(b);
            const Estado antes = b.app->estado;
            const auto guardado = b.defaults.valores();
            b.alertas->respostas = {resposta};
            Menu::trocarIdioma(sorvkit::Idioma::ingles, *b.app);
            ASSERT_EQ(b.alertas->mostrados.size(), 1u);
            EXPECT_EQ(b.alertas->mostrados[0],
                      (plataforma::Alerta{"Para trocar o idioma, o Nembra vai abrir de novo.",
                                          "O que foi ligado pelo menu será desligado; os gatilhos voltam sozinhos.",
                                          {"Change Language", "Cancelar"}}));
            // This holds for a yes as well: the session is not switched off by the change itself
            // but ends with the app.
            EXPECT_EQ(b.app->estado, antes);
            if (resposta == 0) {
                EXPECT_EQ(b.defaults.objeto("AppleLanguages"), Valor(Valor::Lista{"en"}));
                EXPECT_EQ(b.tarefas->inicios.size(), 1u);
                EXPECT_EQ(b.terminacoes, 1);
            } else {
                EXPECT_EQ(b.defaults.valores(), guardado);
                EXPECT_TRUE(b.tarefas->inicios.empty());
                EXPECT_EQ(b.terminacoes, 0);
            }
        }
    }
}

TEST_F(MenuDoOlho, ARelaunchThatCannotStartKeepsTheChoiceAndTheApp) {
    tarefas->erro = "No such file or directory";
    iniciar();
    Menu::trocarIdioma(sorvkit::Idioma::automatico, *app);  // already automatic: nothing
    // The choice in effect returns early, before any attempt to start a process, so the failure
    // prepared above is not reached yet.
    EXPECT_TRUE(tarefas->inicios.empty());
    Menu::trocarIdioma(sorvkit::Idioma::ingles, *app);
    // The language stays saved although the relaunch failed, so it applies at the next start. The
    // app must not quit here, because nothing would open it again.
    EXPECT_EQ(defaults.objeto("AppleLanguages"), Valor(Valor::Lista{"en"}));
    EXPECT_EQ(tarefas->inicios.size(), 1u);
    EXPECT_EQ(terminacoes, 0);
    const auto linhas = diario.linhas();
    ASSERT_FALSE(linhas.empty());
    EXPECT_EQ(linhas.back(), (plataforma::RegistroDoDiario{"com.sorvane.sorvkit", "sorvkit", plataforma::NivelDoDiario::erro,
                                                           "reabrir para trocar o idioma: No such file or directory"}));
}

namespace {

// What a menu item shows for its text: a doubled mark is the character itself, a lone one marks
// a mnemonic and is not drawn. Qt's mark is "&", dbusmenu's "_".
QString mostrado(const QString& texto, QChar marca = u'&') {
    QString saida;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto.at(i) == marca) {
            // A mark at the very end has no character after it to mark, so it is dropped: "fim&"
            // reads as "fim", while the escaped "fim&&" reads as "fim&".
            if (i + 1 == texto.size()) break;
            // Steps onto the character after the mark, which is then copied whatever it is: "R&&D"
            // gives "R&D", and an unescaped "R&D" gives "RD", which is how a missing escape shows
            // up.
            ++i;
        }
        saida += texto.at(i);
    }
    return saida;
}

// Every label of the menu as a host that draws the exported menu shows it.
QStringList rotulosExportados(std::function<std::unique_ptr<QMenu>()> fonte) {
    plataforma::dbusmenu::registrarTipos();
    BarramentoPrivado barramento;
    QStringList rotulos;
    {
        // Lives in the inner block so that it is destroyed before its connection is closed below.
        plataforma::MenuDBus exportador(barramento.conectar(QStringLiteral("app")), QStringLiteral("/MenuBar"));
        exportador.definirFonte(std::move(fonte));
        QDBusConnection host = barramento.conectar(QStringLiteral("host"));
        QDBusMessage pedido = QDBusMessage::createMethodCall(
            QDBusConnection(QStringLiteral("app")).baseService(), QStringLiteral("/MenuBar"),
            QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("GetLayout"));
        // Parent 0 is the root, depth -1 asks for the whole tree, and the list limits the reply to
        // the label property.
        pedido << 0 << -1 << QStringList{QStringLiteral("label")};
        // The call must not block: the exporter lives in this same thread and answers from its
        // event loop, so a blocking call would wait for a reply that nobody is free to send.
        QDBusPendingCallWatcher resposta(host.asyncCall(pedido));
        QEventLoop laco;
        QObject::connect(&resposta, &QDBusPendingCallWatcher::finished, &laco, &QEventLoop::quit);
        // If the reply is already there, finished will not be emitted again to end the loop, and
        // exec would wait forever.
        if (!resposta.isFinished()) laco.exec();
        const QDBusMessage r = resposta.reply();
        EXPECT_EQ(r.arguments().size(), 2) << r.errorMessage().toStdString();
        // The expectation above records a failure but does not stop, so the size is checked again
        // before the second argument, the tree, is read.
        if (r.arguments().size() == 2) {
            std::function<void(const plataforma::dbusmenu::ItemDoLayout&)> juntar =
                [&](const plataforma::dbusmenu::ItemDoLayout& item) {
                    for (const auto& f : item.filhos) {
                        rotulos << mostrado(f.propriedades.value(QStringLiteral("label")).toString(), u'_');
                        juntar(f);
                    }
                };
            juntar(qdbus_cast<plataforma::dbusmenu::ItemDoLayout>(r.arguments().at(1)));
        }
    }
    // Connection names are shared by the whole process. Both are closed so that the next call,
    // with a new private bus, opens new connections under the same names.
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    QDBusConnection::disconnectFromBus(QStringLiteral("host"));
    return rotulos;
}

}  // namespace

// Names come from desktop entries, /proc and the open panel; the status line carries them too.
TEST(MenuEmTabela, NamesWithAnAmpersandShowAsTheyAreHereAndInTheExportedMenu) {
    // Between them: a mark among spaces, one inside a word, one already doubled, one at the end,
    // and underscores, which are plain text for Qt but marks for dbusmenu.
    const std::vector<std::string> nomes = {"Alpha & Beta", "R&D", "Tom && Jerry", "fim&", "_sob_linha"};
    for (const std::string& nome : nomes) {
        SCOPED_TRACE(nome);
        const QString esperado = QString::fromStdString(nome);
        Bancada b;
        b.fontes->info = portatil(false);
        // One chosen app running (it holds the trigger, and the status line names it), one
        // running app not chosen yet.
        b.preferir({Gatilho::app}, {{"org.x.Escolhido", nome}});
        b.espaco->apps = {aberto("org.x.Escolhido", nome), aberto("org.x.Aberto", nome + " 2")};
        b.iniciar();
        auto menu = Menu::montar(*b.app);

        QMenu* apps = itemChamado(*itemChamado(*menu, "Gatilhos")->menu(), "Quando um app estiver aberto")->menu();
        ASSERT_NE(apps, nullptr);
        // Found by position, since a search by text would depend on the escaping under test: 0 is
        // the switch, 1 a separator, 2 the first chosen app.
        QAction* escolhido = apps->actions().at(2);
        EXPECT_EQ(escolhido->data(), QVariant(QStringLiteral("org.x.Escolhido")));
        QAction* aberto = itemChamado(*apps, "Escolher apps")->menu()->actions().at(0);
        EXPECT_EQ(aberto->data(), QVariant(QStringList{"org.x.Aberto", esperado + " 2"}));
        // The first entry of the menu is a view, which a host cannot draw. These are the plain
        // items that stand in for it in the export, and the first one is the status line.
        QAction* linha = plataforma::equivalentes(menu->actions().at(0)).at(0);

        const std::vector<std::pair<QAction*, QString>> itens = {
            {escolhido, esperado},
            {aberto, esperado + " 2"},
            {linha, "Nembra — Ligado pelo gatilho: " + esperado},
        };
        for (const auto& [item, texto] : itens) {
            EXPECT_EQ(mostrado(item->text()), texto) << item->text().toStdString();
            // The text alone is not enough: a mark left unescaped in "R&D" would also make Alt+D a
            // mnemonic for the item.
            EXPECT_TRUE(QKeySequence::mnemonic(item->text()).isEmpty()) << item->text().toStdString();
        }

        const QStringList exportados = rotulosExportados([&b] { return Menu::montar(*b.app); });
        for (const QString& texto : {esperado, esperado + " 2", "Nembra — Ligado pelo gatilho: " + esperado}) {
            EXPECT_TRUE(exportados.contains(texto)) << texto.toStdString() << " in " << exportados.join(" | ").toStdString();
        }
    }
}

TEST_F(MenuDoOlho, ThisAppIsNeverOfferedByItsIdentifierNorByItsProcess) {
    espaco->apps = {
        aberto(identificador, "Nembra"),      // its launcher entry exists
        aberto("nembra-do-pacote", "Nembra"),  // the same program taken for another entry
        aberto("org.x.Editor", "Editor"),
    };
    // The second entry has a foreign identifier and is recognised by its process number. Editor
    // gets the next number, to show that an ordinary app with another process stays in the list.
    espaco->apps[1].pid = tarefas->pid;
    espaco->apps[2].pid = tarefas->pid + 1;
    instalados->apps = {{"/apps/com.sorvane.nembra.desktop", {identificador, "Nembra"}}};
    iniciar();
    auto menu = Menu::montar(*app);
    EXPECT_EQ(itensDe(*escolher(*menu)), (std::vector<std::string>{"Editor", "---", "Outro…"}));

    // Nor through the open panel: choosing it changes nothing.
    painel->escolhas = {std::filesystem::path("/apps/com.sorvane.nembra.desktop")};
    itemChamado(*escolher(*menu), "Outro…")->trigger();
    EXPECT_TRUE(salvas().apps.empty());
    // The trigger must stay off too: turning it on after refusing the app would leave it active
    // with an empty list.
    EXPECT_FALSE(app->prefs.gatilhos.contem(Gatilho::app));
}

TEST_F(MenuDoOlho, TheUpdateItemShowsItsAttribution) {
    iniciar();
    auto menu = Menu::montar(*app);
    menu->popup(QPoint(0, 0));
    QAction* atualizar = itemChamado(*menu, "Procurar atualizações…");
    ASSERT_NE(atualizar, nullptr);
    EXPECT_EQ(atualizar->toolTip(), Atualizacoes::dicaDoItem);

    const QRect onde = menu->actionGeometry(atualizar);
    // Sent by hand in place of a resting mouse pointer. The menu must be open by now, so that the
    // item has a place in it; the event needs that point both within the menu and on the screen.
    QHelpEvent pedido(QEvent::ToolTip, onde.center(), menu->mapToGlobal(onde.center()));
    QApplication::sendEvent(menu.get(), &pedido);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Atualizacoes::dicaDoItem);
    // Qt has one tooltip for the whole process, so it is hidden here and does not stay visible for
    // the tests that follow.
    QToolTip::hideText();
    menu->close();
}
