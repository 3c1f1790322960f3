// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QActionGroup>
#include <QBuffer>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QWidgetAction>
#include <map>

#include "plataforma/equivalentes_de_menu.hpp"
#include "plataforma/linux/item_de_status/menu_dbus.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"
#include "tests/plataforma/arvore_do_menu.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/support/objetos_vivos.hpp"
#include "tests/support/qt_na_saida.hpp"

using plataforma::MenuDBus;
using plataforma::dbusmenu::ItemDoLayout;

namespace {

const QString interfaceDoMenu = QStringLiteral("com.canonical.dbusmenu");
const QString caminho = QStringLiteral("/MenuBar");

// A view item standing for its plain equivalents, the way the panel does it.
QWidgetAction* vista(QMenu& menu, const QString& texto, QList<QAction*> planos) {
    auto* acao = new QWidgetAction(&menu);
    acao->setDefaultWidget(new QLabel(texto));
    plataforma::definirEquivalentes(acao, std::move(planos));
    menu.addAction(acao);
    return acao;
}

// A menu shaped like the status menu: view items with equivalents, a section, radio and check
// items, nested submenus, a disabled item, a hidden one, a view without equivalents.
// `cliques` counts the triggers per text; `construcao` goes into the first label.
std::unique_ptr<QMenu> menuDeProva(std::map<QString, int>& cliques, int construcao = 1) {
    auto menu = std::make_unique<QMenu>();
    auto contar = [&cliques](QAction* a) {
        QObject::connect(a, &QAction::triggered, a, [&cliques, a] { ++cliques[a->text()]; });
        return a;
    };

    auto* linha = new QAction(QStringLiteral("Nembra — Dormindo normalmente (%1)").arg(construcao));
    linha->setEnabled(false);
    auto* manter = contar(new QAction(QStringLiteral("Manter o Mac acordado")));
    manter->setCheckable(true);
    vista(*menu, QStringLiteral("topo"), {linha, manter});

    QList<QAction*> chips;
    auto* grupoDosChips = new QActionGroup(menu.get());
    for (const char* titulo : {"15 min", "30 min", "1 h", "2 h", "Sempre"}) {
        auto* chip = contar(new QAction(QString::fromUtf8(titulo)));
        chip->setCheckable(true);
        chip->setChecked(QString::fromUtf8(titulo) == u"1 h");
        grupoDosChips->addAction(chip);
        chips << chip;
    }
    vista(*menu, QStringLiteral("tempos"), chips);

    menu->addSeparator();
    menu->addSection(QStringLiteral("Modo"));
    auto* grupoDoModo = new QActionGroup(menu.get());
    for (const char* titulo : {"Tela acesa", "Mac ligado (tela pode apagar)"}) {
        QAction* modo = contar(menu->addAction(QString::fromUtf8(titulo)));
        modo->setCheckable(true);
        modo->setChecked(QString::fromUtf8(titulo) == u"Tela acesa");
        grupoDoModo->addAction(modo);
    }
    menu->addSeparator();

    QMenu* gatilhos = menu->addMenu(QStringLiteral("Gatilhos"));
    QAction* tomada = contar(gatilhos->addAction(QStringLiteral("Quando estiver na tomada")));
    tomada->setCheckable(true);
    tomada->setChecked(true);
    QMenu* apps = gatilhos->addMenu(QStringLiteral("Quando um app estiver aberto"));
    apps->menuAction()->setCheckable(true);
    QAction* usar = contar(apps->addAction(QStringLiteral("Usar este gatilho")));
    usar->setCheckable(true);
    apps->addSeparator();
    QMenu* escolher = apps->addMenu(QStringLiteral("Escolher apps"));
    contar(escolher->addAction(QStringLiteral("Outro…")));
    menu->addSeparator();

    contar(menu->addAction(QStringLiteral("&Ajustes…")));
    QAction* desativado = contar(menu->addAction(QStringLiteral("Indisponível")));
    desativado->setEnabled(false);
    QAction* escondido = contar(menu->addAction(QStringLiteral("Sair do Nembra")));
    escondido->setVisible(false);
    auto* semEquivalente = new QWidgetAction(menu.get());
    semEquivalente->setDefaultWidget(new QLabel(QStringLiteral("só uma vista")));
    menu->addAction(semEquivalente);
    vista(*menu, QStringLiteral("rodape"), {contar(new QAction(QStringLiteral("Sobre"))),
                                            contar(new QAction(QStringLiteral("Sair")))});
    return menu;
}

class MenuDBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        plataforma::dbusmenu::registrarTipos();
        exportador = std::make_unique<MenuDBus>(barramento.conectar("app"), caminho);
        servico = barramento.conectar("app").baseService();
        ASSERT_TRUE(exportador->exportado());
    }
    void TearDown() override {
        exportador.reset();
        QDBusConnection::disconnectFromBus("app");
    }

    void fonteDeProva() {
        exportador->definirFonte([this] { return menuDeProva(cliques, ++construcoes); });
    }

    QDBusMessage chamar(const QString& metodo, const QVariantList& argumentos) {
        return host.chamar(servico, caminho, interfaceDoMenu, metodo, argumentos);
    }

    // GetLayout: the revision and the tree.
    std::pair<uint, ItemDoLayout> layout(int pai = 0, int profundidade = -1, const QStringList& nomes = {}) {
        const QDBusMessage r = chamar("GetLayout", {pai, profundidade, nomes});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        if (r.arguments().size() != 2) return {};
        return {r.arguments().at(0).toUInt(), qdbus_cast<ItemDoLayout>(r.arguments().at(1))};
    }

    QStringList linhas() {
        QStringList l;
        desenhar(layout().second, 0, l);
        return l;
    }

    // The id of the first item with this label, anywhere in the tree.
    int idDe(const QString& rotulo) {
        std::function<int(const ItemDoLayout&)> procurar = [&](const ItemDoLayout& item) {
            for (const ItemDoLayout& f : item.filhos) {
                if (f.propriedades.value("label").toString() == rotulo) return f.id;
                if (int id = procurar(f)) return id;
            }
            return 0;
        };
        return procurar(layout().second);
    }

    // Counts the item's triggers under its text.
    // The app's shape: "Escolher apps" holds "Outro…" until it is about to show, then lists the
    // running apps (`abertos`) above it, counting each filling.
    void fonteQueSePreenche(const QString& linha, const QStringList& abertos, int& preenchimentos) {
        exportador->definirFonte([this, &linha, &abertos, &preenchimentos] {
            auto menu = std::make_unique<QMenu>();
            menu->addAction(linha)->setEnabled(false);
            QMenu* gatilhos = menu->addMenu(QStringLiteral("Gatilhos"));
            gatilhos->addAction(QStringLiteral("Usar este gatilho"))->setCheckable(true);
            QMenu* escolher = gatilhos->addMenu(QStringLiteral("Escolher apps"));
            contarCliques(escolher->addAction(QStringLiteral("Outro…")));
            QObject::connect(escolher, &QMenu::aboutToShow, escolher, [this, escolher, &abertos, &preenchimentos] {
                ++preenchimentos;
                escolher->clear();
                for (const QString& app : abertos) contarCliques(escolher->addAction(app));
                if (!abertos.isEmpty()) escolher->addSeparator();
                contarCliques(escolher->addAction(QStringLiteral("Outro…")));
            });
            return menu;
        });
    }

    QAction* contarCliques(QAction* a) {
        QObject::connect(a, &QAction::triggered, a, [this, a] { ++cliques[a->text()]; });
        return a;
    }

    QDBusMessage clicar(int id) {
        return chamar("Event", {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    }

    BarramentoPrivado barramento;
    HostDeTeste host{barramento, "host"};
    std::unique_ptr<MenuDBus> exportador;
    QString servico;
    std::map<QString, int> cliques;
    int construcoes = 0;
};

}  // namespace

TEST_F(MenuDBusTest, ExportsThePlainMenuWithViewsReplacedByTheirEquivalents) {
    fonteDeProva();
    const QStringList esperado = {
        "Nembra — Dormindo normalmente (1) {disabled}",
        "[ ] Manter o Mac acordado",
        "( ) 15 min",
        "( ) 30 min",
        "(o) 1 h",
        "( ) 2 h",
        "( ) Sempre",
        "---",
        "Modo {disabled}",
        "(o) Tela acesa",
        "( ) Mac ligado (tela pode apagar)",
        "---",
        "Gatilhos >",
        "  [x] Quando estiver na tomada",
        "  [ ] Quando um app estiver aberto >",
        "    [ ] Usar este gatilho",
        "    ---",
        "    Escolher apps >",
        "      Outro…",
        "---",
        "_Ajustes…",
        "Indisponível {disabled}",
        "Sair do Nembra {hidden}",
        "Sobre",
        "Sair",
    };
    EXPECT_EQ(linhas(), esperado);
    EXPECT_EQ(construcoes, 1);

    const auto [revisao, raiz] = layout();
    EXPECT_EQ(raiz.id, 0);
    EXPECT_EQ(raiz.propriedades.value("children-display").toString(), "submenu");
    EXPECT_GE(revisao, 1u);
}

TEST_F(MenuDBusTest, LabelsTurnQtMnemonicsIntoDbusmenuOnes) {
    const std::pair<QString, QString> casos[] = {
        {"&Sobre", "_Sobre"},
        {"Tom && Jerry", "Tom & Jerry"},
        {"mostrar_tempo", "mostrar__tempo"},
        {"fim&", "fim"},
        {"Sem marca", "Sem marca"},
    };
    exportador->definirFonte([&] {
        auto menu = std::make_unique<QMenu>();
        for (const auto& [texto, _] : casos) menu->addAction(texto);
        return menu;
    });
    QStringList esperado;
    for (const auto& [_, rotulo] : casos) esperado << rotulo;
    EXPECT_EQ(linhas(), esperado);
}

TEST_F(MenuDBusTest, PartialLayoutsPropertyFiltersAndSingleReads) {
    fonteDeProva();
    const int gatilhos = idDe("Gatilhos");
    ASSERT_NE(gatilhos, 0);

    // One level below "Gatilhos", labels only.
    const auto [_, sub] = layout(gatilhos, 1, {"label"});
    EXPECT_EQ(sub.id, gatilhos);
    EXPECT_EQ(sub.propriedades, (QVariantMap{{"label", "Gatilhos"}}));
    ASSERT_EQ(sub.filhos.size(), 2);
    EXPECT_EQ(sub.filhos[0].propriedades, (QVariantMap{{"label", "Quando estiver na tomada"}}));
    EXPECT_TRUE(sub.filhos[1].filhos.isEmpty());

    // Depth 0: the item alone.
    EXPECT_TRUE(layout(gatilhos, 0).second.filhos.isEmpty());

    const int tomada = idDe("Quando estiver na tomada");
    QDBusMessage r = chamar("GetGroupProperties", {QVariant::fromValue(QList<int>{tomada, 99999, gatilhos}),
                                                   QStringList{"toggle-state", "children-display"}});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    const auto grupo = qdbus_cast<plataforma::dbusmenu::ListaDePropriedades>(r.arguments().at(0));
    ASSERT_EQ(grupo.size(), 2);  // the unknown id is left out
    EXPECT_EQ(grupo[0].id, tomada);
    EXPECT_EQ(grupo[0].propriedades, (QVariantMap{{"toggle-state", 1}}));
    EXPECT_EQ(grupo[1].propriedades, (QVariantMap{{"children-display", "submenu"}}));

    r = chamar("GetProperty", {tomada, QStringLiteral("toggle-type")});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(qvariant_cast<QDBusVariant>(r.arguments().at(0)).variant().toString(), "checkmark");
    // A property the item does not send reads as the default hosts assume.
    r = chamar("GetProperty", {idDe("Sobre"), QStringLiteral("type")});
    EXPECT_EQ(qvariant_cast<QDBusVariant>(r.arguments().at(0)).variant().toString(), "standard");

    EXPECT_EQ(chamar("GetLayout", {99999, -1, QStringList()}).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(chamar("GetProperty", {99999, QStringLiteral("label")}).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(chamar("GetProperty", {tomada, QStringLiteral("sem-isto")}).type(), QDBusMessage::ErrorMessage);

    const QVariantMap todas = host.todas(servico, caminho, interfaceDoMenu);
    EXPECT_EQ(todas.value("Version").toUInt(), 3u);
    EXPECT_EQ(todas.value("Status").toString(), "normal");
    EXPECT_EQ(todas.value("TextDirection").toString(), "ltr");
    EXPECT_TRUE(todas.contains("IconThemePath"));
}

TEST_F(MenuDBusTest, ClickedTriggersTheItemAfterAnsweringAndOtherEventsDoNothing) {
    fonteDeProva();
    const int trinta = idDe("30 min");
    EXPECT_EQ(clicar(trinta).type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(esperarAte([&] { return cliques["30 min"] == 1; }));

    // The equivalent of the switch stands for the view's control.
    clicar(idDe("Manter o Mac acordado"));
    EXPECT_TRUE(esperarAte([&] { return cliques["Manter o Mac acordado"] == 1; }));

    for (const char* evento : {"opened", "closed", "hovered"})
        EXPECT_EQ(chamar("Event", {idDe("Sobre"), QString::fromLatin1(evento), QVariant::fromValue(QDBusVariant(0)), 0u})
                      .type(),
                  QDBusMessage::ReplyMessage);
    EXPECT_EQ(chamar("Event", {0, QStringLiteral("opened"), QVariant::fromValue(QDBusVariant(0)), 0u}).type(),
              QDBusMessage::ReplyMessage);
    // A disabled item does not act, whatever the host sends.
    clicar(idDe("Indisponível"));
    EXPECT_EQ(clicar(99999).type(), QDBusMessage::ErrorMessage);

    // A group of events: the unknown ids come back.
    const plataforma::dbusmenu::ListaDeEventos grupo = {
        {idDe("Sobre"), QStringLiteral("clicked"), QDBusVariant(0), 0},
        {4242, QStringLiteral("clicked"), QDBusVariant(0), 0},
    };
    const QDBusMessage r = chamar("EventGroup", {QVariant::fromValue(grupo)});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(r.arguments().at(0)), QList<int>{4242});
    EXPECT_TRUE(esperarAte([&] { return cliques["Sobre"] == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(cliques["Indisponível"], 0);
    EXPECT_EQ(cliques["30 min"], 1);
}

TEST_F(MenuDBusTest, AnActionThatOpensALoopDoesNotHoldTheHostsCall) {
    fonteDeProva();
    const int sobre = idDe("Sobre");
    QDBusPendingCall pendente = host.conexao().asyncCall(QDBusMessage::createMethodCall(
        servico, caminho, interfaceDoMenu, "Event")
        << sobre << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u);
    bool respondida = false;
    bool rodou = false;
    QAction* acao = nullptr;
    for (QAction* a : exportador->menuAtual()->actions())
        for (QAction* e : plataforma::equivalentes(a))
            if (e->text() == u"Sobre") acao = e;
    ASSERT_NE(acao, nullptr);
    QObject::connect(acao, &QAction::triggered, [&] {
        // A modal dialog would spin its own loop here; the host must have its answer already.
        respondida = esperarAte([&] { return pendente.isFinished(); }, 2000);
        rodou = true;
    });
    EXPECT_TRUE(esperarAte([&] { return rodou; }));
    EXPECT_TRUE(respondida);
    EXPECT_FALSE(pendente.isError());
}

TEST_F(MenuDBusTest, AboutToShowTheRootBuildsAnewWithFreshIds) {
    fonteDeProva();
    GravadorDeSinais sinais;
    host.ouvir(servico, caminho, interfaceDoMenu, sinais);
    const auto [revisaoAntes, antes] = layout();
    const int trintaAntes = idDe("30 min");
    const int gatilhos = idDe("Gatilhos");
    EXPECT_EQ(construcoes, 1);

    // A submenu opening needs nothing new.
    QDBusMessage r = chamar("AboutToShow", {gatilhos});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(r.arguments().at(0).toBool());
    EXPECT_EQ(construcoes, 1);

    r = chamar("AboutToShow", {0});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(r.arguments().at(0).toBool());
    EXPECT_EQ(construcoes, 2);
    EXPECT_TRUE(esperarAte([&] { return !sinais.sinais.empty(); }));
    ASSERT_EQ(sinais.nomes(), std::vector<QString>{"LayoutUpdated"});
    EXPECT_EQ(sinais.sinais[0].argumentos.at(0).toUInt(), revisaoAntes + 1);
    EXPECT_EQ(sinais.sinais[0].argumentos.at(1).toInt(), 0);

    const auto [revisao, depois] = layout();
    EXPECT_EQ(revisao, revisaoAntes + 1);
    EXPECT_EQ(linhas().first(), "Nembra — Dormindo normalmente (2) {disabled}");
    // Ids of the old build reach nothing, so a late click cannot hit another item.
    EXPECT_NE(idDe("30 min"), trintaAntes);
    EXPECT_EQ(clicar(trintaAntes).type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(chamar("AboutToShow", {trintaAntes}).type(), QDBusMessage::ErrorMessage);

    r = chamar("AboutToShowGroup", {QVariant::fromValue(QList<int>{0, idDe("Gatilhos"), 31337})});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(r.arguments().at(0)), QList<int>{0});
    EXPECT_EQ(qdbus_cast<QList<int>>(r.arguments().at(1)), QList<int>{31337});
    EXPECT_EQ(construcoes, 3);
}

// A source may leave what is dear to read for the moment a menu is about to show, as with Qt's
// own menus: the root's aboutToShow goes with the build a host is about to show, and never with
// a read of the layout or an update.
TEST_F(MenuDBusTest, TheRootsAboutToShowGoesOnlyWithTheHostsOpening) {
    int mostrado = 0;
    exportador->definirFonte([&] {
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Ajustes…"));
        QObject::connect(menu.get(), &QMenu::aboutToShow, [&mostrado] { ++mostrado; });
        return menu;
    });
    layout();
    chamar("GetGroupProperties", {QVariant::fromValue(QList<int>{}), QStringList{"label"}});
    exportador->atualizar();
    exportador->reconstruir();
    EXPECT_EQ(mostrado, 0);
    ASSERT_EQ(chamar("AboutToShow", {0}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(mostrado, 1);
    chamar("AboutToShowGroup", {QVariant::fromValue(QList<int>{0})});
    EXPECT_EQ(mostrado, 2);
}

// "Escolher apps" lists the running apps only once it is about to show: filled then, it keeps
// every other id, tells the hosts of that submenu alone, stays filled through updates that
// change nothing else, and starts empty again with the next build that shows something else.
TEST_F(MenuDBusTest, ASubmenuThatFillsItselfAsItShows) {
    QStringList abertos{QStringLiteral("Alfa"), QStringLiteral("Beta")};
    QString linha = QStringLiteral("Nembra — Dormindo normalmente");
    int preenchimentos = 0;
    fonteQueSePreenche(linha, abertos, preenchimentos);
    GravadorDeSinais sinais;
    host.ouvir(servico, caminho, interfaceDoMenu, sinais);

    const QStringList vazio = {"Nembra — Dormindo normalmente {disabled}", "Gatilhos >", "  [ ] Usar este gatilho",
                               "  Escolher apps >", "    Outro…"};
    EXPECT_EQ(linhas(), vazio);
    EXPECT_EQ(preenchimentos, 0);
    const int escolher = idDe("Escolher apps");
    const int usar = idDe("Usar este gatilho");
    const uint primeira = layout().first;

    struct Passo {
        const char* nome;
        QStringList abertos;
        bool muda;
        QStringList abaixo;  // what "Escolher apps" shows then
    };
    const std::vector<Passo> passos = {
        {"first opening", {"Alfa", "Beta"}, true, {"Alfa", "Beta", "---", "Outro…"}},
        {"the same apps", {"Alfa", "Beta"}, false, {"Alfa", "Beta", "---", "Outro…"}},
        {"one more app", {"Alfa", "Beta", "Gama"}, true, {"Alfa", "Beta", "Gama", "---", "Outro…"}},
        {"none left", {}, true, {"Outro…"}},
        {"back again", {"Beta"}, true, {"Beta", "---", "Outro…"}},
    };
    uint revisao = primeira;
    for (const Passo& p : passos) {
        sinais.sinais.clear();
        abertos = p.abertos;
        const int idDaLista = idDe(abertos.value(0, QStringLiteral("Outro…")));
        const QDBusMessage r = chamar("AboutToShow", {escolher});
        ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << p.nome;
        EXPECT_EQ(r.arguments().at(0).toBool(), p.muda) << p.nome;
        host.sincronizar(servico);
        const auto [agora, sub] = layout(escolher, 1, {"label", "type"});
        QStringList abaixo;
        for (const auto& f : sub.filhos)
            abaixo << (f.propriedades.value("type").toString() == u"separator" ? QStringLiteral("---")
                                                                     : f.propriedades.value("label").toString());
        EXPECT_EQ(abaixo, p.abaixo) << p.nome;
        if (p.muda) {
            ASSERT_EQ(sinais.nomes(), std::vector<QString>{"LayoutUpdated"}) << p.nome;
            EXPECT_EQ(sinais.sinais[0].argumentos.at(0).toUInt(), revisao + 1) << p.nome;
            EXPECT_EQ(sinais.sinais[0].argumentos.at(1).toInt(), escolher) << p.nome;
            EXPECT_EQ(agora, revisao + 1) << p.nome;
        } else {
            EXPECT_TRUE(sinais.sinais.empty()) << p.nome;
            EXPECT_EQ(agora, revisao) << p.nome;
            EXPECT_EQ(idDe(abertos.value(0)), idDaLista) << p.nome;
        }
        revisao = agora;
        // The rest of the menu keeps its ids.
        EXPECT_EQ(idDe("Escolher apps"), escolher) << p.nome;
        EXPECT_EQ(idDe("Usar este gatilho"), usar) << p.nome;
    }
    EXPECT_EQ(preenchimentos, static_cast<int>(passos.size()));

    // An item of the list acts.
    clicar(idDe("Beta"));
    EXPECT_TRUE(esperarAte([&] { return cliques["Beta"] == 1; }));

    // Opened in a group, the submenu that changed is among those to read again.
    abertos = QStringList{QStringLiteral("Alfa")};
    const QDBusMessage grupo = chamar("AboutToShowGroup", {QVariant::fromValue(QList<int>{escolher, 31337})});
    ASSERT_EQ(grupo.type(), QDBusMessage::ReplyMessage) << grupo.errorMessage().toStdString();
    EXPECT_EQ(qdbus_cast<QList<int>>(grupo.arguments().at(0)), QList<int>{escolher});
    EXPECT_EQ(qdbus_cast<QList<int>>(grupo.arguments().at(1)), QList<int>{31337});

    // An update with nothing else changed keeps the list and tells nobody; one that changes the
    // header brings the source's build, the list unread again.
    sinais.sinais.clear();
    EXPECT_FALSE(exportador->atualizar());
    host.sincronizar(servico);
    EXPECT_TRUE(sinais.sinais.empty());
    EXPECT_NE(idDe("Alfa"), 0);
    linha = QStringLiteral("Nembra — Ligado até você desligar");
    EXPECT_TRUE(exportador->atualizar());
    QStringList depois = vazio;
    depois[0] = QStringLiteral("Nembra — Ligado até você desligar {disabled}");
    EXPECT_EQ(linhas(), depois);
    EXPECT_EQ(preenchimentos, static_cast<int>(passos.size()) + 1);
}

// Every opening by the host builds the menu anew; what the exporter keeps of older builds (the
// one before, for events already on their way) stays the same however often the host opens it.
// Hosts that open a submenu with the "opened" event alone get it filled; one that asked with
// AboutToShow first is not filled twice for one opening, and "closed" ends the opening.
TEST_F(MenuDBusTest, ASubmenuOpenedWithoutAboutToShowFillsItselfOncePerOpening) {
    const QString linha = QStringLiteral("Nembra — Dormindo normalmente");
    const QStringList abertos{QStringLiteral("Alfa")};
    int preenchimentos = 0;
    fonteQueSePreenche(linha, abertos, preenchimentos);
    layout();
    const int escolher = idDe("Escolher apps");
    auto evento = [&](const char* nome) {
        return chamar("Event", {escolher, QString::fromLatin1(nome), QVariant::fromValue(QDBusVariant(0)), 0u});
    };
    auto abaixo = [&] {
        QStringList r;
        for (const auto& f : layout(escolher, 1, {"label"}).second.filhos) r << f.propriedades.value("label").toString();
        return r;
    };

    ASSERT_EQ(evento("opened").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(preenchimentos, 1);
    EXPECT_EQ(abaixo(), (QStringList{"Alfa", "", "Outro…"}));
    evento("opened");
    EXPECT_EQ(preenchimentos, 1) << "a second opened in the same opening";
    evento("closed");
    evento("opened");
    EXPECT_EQ(preenchimentos, 2) << "the next opening reads the apps again";
    evento("closed");

    ASSERT_EQ(chamar("AboutToShow", {escolher}).type(), QDBusMessage::ReplyMessage);
    evento("opened");
    EXPECT_EQ(preenchimentos, 3) << "AboutToShow filled it, opened leaves it";
}

// A host that builds every submenu anew, closed, on each change of the layout (GNOME Shell's
// AppIndicator) must find the lists filled before any submenu opens: the whole menu's opening
// ("opened" of the root) fills them, also the new build of an AboutToShow of the root that
// follows it (GNOME's order); the submenu's own opening then changes nothing. A root's
// AboutToShow with no opening (a host reading the menu as the item registers) reads no list.
TEST_F(MenuDBusTest, TheWholeMenuOpeningFillsTheSubmenusBeforeAnyOpens) {
    const QString linha = QStringLiteral("Nembra — Dormindo normalmente");
    const QStringList abertos{QStringLiteral("Alfa")};
    int preenchimentos = 0;
    fonteQueSePreenche(linha, abertos, preenchimentos);
    GravadorDeSinais sinais;
    host.ouvir(servico, caminho, interfaceDoMenu, sinais);
    layout();
    auto evento = [&](int id, const char* nome) {
        return chamar("Event", {id, QString::fromLatin1(nome), QVariant::fromValue(QDBusVariant(0)), 0u});
    };
    auto abaixo = [&] {
        QStringList r;
        for (const auto& f : layout(idDe("Escolher apps"), 1, {"label"}).second.filhos)
            r << f.propriedades.value("label").toString();
        return r;
    };
    const QStringList cheio{"Alfa", "", "Outro…"};

    ASSERT_EQ(chamar("AboutToShow", {0}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(preenchimentos, 0) << "read as the item registers";
    EXPECT_EQ(abaixo(), QStringList{"Outro…"});

    sinais.sinais.clear();
    ASSERT_EQ(evento(0, "opened").type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(preenchimentos, 1);
    EXPECT_EQ(abaixo(), cheio);
    host.sincronizar(servico);
    ASSERT_EQ(sinais.nomes(), std::vector<QString>{"LayoutUpdated"});
    EXPECT_EQ(sinais.sinais[0].argumentos.at(1).toInt(), idDe("Escolher apps"));

    const QDBusMessage r = chamar("AboutToShow", {0});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    EXPECT_TRUE(r.arguments().at(0).toBool());
    EXPECT_EQ(preenchimentos, 2);
    EXPECT_EQ(abaixo(), cheio) << "the new build of the open menu";

    // The submenu opens, as GNOME opens it: "opened", then AboutToShow. The same apps: nothing to
    // read again for the host.
    host.sincronizar(servico);
    sinais.sinais.clear();
    const int escolher = idDe("Escolher apps");
    evento(escolher, "opened");
    EXPECT_EQ(preenchimentos, 2) << "filled with the whole menu, its own opened reads nothing again";
    const QDBusMessage sub = chamar("AboutToShow", {escolher});
    ASSERT_EQ(sub.type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(sub.arguments().at(0).toBool());
    host.sincronizar(servico);
    EXPECT_TRUE(sinais.sinais.empty()) << testing::PrintToString(sinais.nomes());
    EXPECT_EQ(abaixo(), cheio);

    // Closed, the next AboutToShow of the root alone reads no list.
    evento(escolher, "closed");
    evento(0, "closed");
    const int antes = preenchimentos;
    chamar("AboutToShow", {0});
    EXPECT_EQ(preenchimentos, antes);
    EXPECT_EQ(abaixo(), QStringList{"Outro…"});
}

TEST_F(MenuDBusTest, OpeningsKeepNoMoreThanTheLastBuilds) {
    fonteDeProva();
    ObjetosVivos vivos;
    auto abrir = [this] {
        ASSERT_EQ(chamar("AboutToShow", {0}).type(), QDBusMessage::ReplyMessage);
        EXPECT_EQ(linhas().size(), 25);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // A bus call still on its way (the caller's check) holds a watcher until its answer comes.
    auto semChamadasNoCaminho = [&] {
        EXPECT_TRUE(esperarAte([&] { return vivos.porClasse().count("QDBusPendingCallWatcherHelper") == 0; }, 5000));
    };
    for (int vez = 0; vez < 2; ++vez) abrir();
    semChamadasNoCaminho();
    const std::size_t antes = vivos.quantos();
    const auto classes = vivos.porClasse();
    const int primeiroId = idDe("30 min");
    for (int vez = 0; vez < 10; ++vez) abrir();
    semChamadasNoCaminho();
    EXPECT_EQ(vivos.quantos(), antes);
    EXPECT_EQ(vivos.porClasse(), classes);
    // Fresh ids for each build; the id map holds the current build alone (the root and 25 items).
    EXPECT_GT(idDe("30 min"), primeiroId);
    QDBusMessage r = chamar("GetGroupProperties", {QVariant::fromValue(QList<int>{}), QStringList{"label"}});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(qdbus_cast<plataforma::dbusmenu::ListaDePropriedades>(r.arguments().at(0)).size(), 26);
}

TEST_F(MenuDBusTest, WithoutASourceTheMenuIsEmptyAndNeedsNoUpdate) {
    EXPECT_TRUE(linhas().isEmpty());
    const QDBusMessage r = chamar("AboutToShow", {0});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    EXPECT_FALSE(r.arguments().at(0).toBool());
}

TEST_F(MenuDBusTest, ChangesOfAnExportedItemAreSentTogether) {
    QAction* item = nullptr;
    exportador->definirFonte([&] {
        auto menu = std::make_unique<QMenu>();
        item = menu->addAction(QStringLiteral("Usar este gatilho"));
        item->setCheckable(true);
        QPixmap vermelho(16, 16);
        vermelho.fill(Qt::red);
        item->setIcon(QIcon(vermelho));
        menu->addAction(QStringLiteral("Outro…"));
        return menu;
    });
    const QVariantMap antes = layout().second.filhos.at(0).propriedades;
    const int id = layout().second.filhos.at(0).id;

    // The icon goes out as PNG.
    QImage icone;
    ASSERT_TRUE(icone.loadFromData(antes.value("icon-data").toByteArray(), "PNG"));
    EXPECT_EQ(icone.size(), QSize(16, 16));
    EXPECT_EQ(icone.pixelColor(8, 8), QColor(Qt::red));

    GravadorDeSinais sinais;
    host.ouvir(servico, caminho, interfaceDoMenu, sinais);
    item->setChecked(true);
    item->setText(QStringLiteral("Usar"));
    item->setIcon(QIcon());
    EXPECT_TRUE(esperarAte([&] { return !sinais.sinais.empty(); }));
    host.sincronizar(servico);
    ASSERT_EQ(sinais.nomes(), std::vector<QString>{"ItemsPropertiesUpdated"});
    const auto atualizadas =
        qdbus_cast<plataforma::dbusmenu::ListaDePropriedades>(sinais.sinais[0].argumentos.at(0));
    const auto removidas = qdbus_cast<plataforma::dbusmenu::ListaDeRemovidas>(sinais.sinais[0].argumentos.at(1));
    ASSERT_EQ(atualizadas.size(), 1);
    EXPECT_EQ(atualizadas[0].id, id);
    EXPECT_EQ(atualizadas[0].propriedades, (QVariantMap{{"label", "Usar"}, {"toggle-state", 1}}));
    ASSERT_EQ(removidas.size(), 1);
    EXPECT_EQ(removidas[0].nomes, QStringList{"icon-data"});

    // Hidden later: only "visible" goes out.
    sinais.sinais.clear();
    item->setVisible(false);
    EXPECT_TRUE(esperarAte([&] { return !sinais.sinais.empty(); }));
    EXPECT_EQ(qdbus_cast<plataforma::dbusmenu::ListaDePropriedades>(sinais.sinais[0].argumentos.at(0))[0].propriedades,
              (QVariantMap{{"visible", false}}));
}

TEST_F(MenuDBusTest, ABuildSurvivesRebuildsMadeWhileOneOfItsItemsRuns) {
    QString visto;
    exportador->definirFonte([&] {
        auto menu = std::make_unique<QMenu>();
        QAction* acao = menu->addAction(QStringLiteral("Ajustes…"));
        QObject::connect(acao, &QAction::triggered, acao, [&, acao] {
            // The host opens the menu twice while the action's dialog is up.
            exportador->reconstruir();
            exportador->reconstruir();
            visto = acao->text();
        });
        return menu;
    });
    clicar(idDe("Ajustes…"));
    EXPECT_TRUE(esperarAte([&] { return !visto.isEmpty(); }));
    EXPECT_EQ(visto, "Ajustes…");
}

TEST(EquivalentesDeMenu, TheViewOwnsItsEquivalentsAndForgetsDeletedOnes) {
    auto vista = std::make_unique<QWidgetAction>(nullptr);
    auto* a = new QAction(QStringLiteral("Sobre"));
    auto* b = new QAction(QStringLiteral("Sair"));
    plataforma::definirEquivalentes(vista.get(), {a, b});
    EXPECT_EQ(plataforma::equivalentes(vista.get()), (QList<QAction*>{a, b}));
    EXPECT_EQ(a->parent(), vista.get());
    EXPECT_EQ(vista->property(plataforma::propriedadeEquivalentes).value<QList<QAction*>>(), (QList<QAction*>{a, b}));

    delete a;
    EXPECT_EQ(plataforma::equivalentes(vista.get()), QList<QAction*>{b});

    // Replacing deletes the old ones no longer listed.
    QPointer<QAction> velho(b);
    auto* c = new QAction(QStringLiteral("Manter o Mac acordado"));
    plataforma::definirEquivalentes(vista.get(), {c});
    EXPECT_TRUE(velho.isNull());
    EXPECT_EQ(plataforma::equivalentes(vista.get()), QList<QAction*>{c});

    QPointer<QAction> ultimo(c);
    vista.reset();
    EXPECT_TRUE(ultimo.isNull());
    EXPECT_TRUE(plataforma::equivalentes(nullptr).isEmpty());
}

// Hosts that keep the layout between openings (waybar, GNOME, xfce) learn of every change of what
// the menu shows, and of nothing else: the state the menu is built from changes here between
// the updates, as a session starting or a refusal would change the header and the marks.
TEST_F(MenuDBusTest, AnUpdateAfterAChangeOfStateTellsTheHostsAndOneWithoutChangeDoesNot) {
    QString linha = QStringLiteral("Nembra — Dormindo normalmente");
    QString chipMarcado = QStringLiteral("1 h");
    exportador->definirFonte([&] {
        ++construcoes;
        auto menu = std::make_unique<QMenu>();
        menu->addAction(linha)->setEnabled(false);
        for (const char* titulo : {"30 min", "1 h"}) {
            QAction* chip = menu->addAction(QString::fromUtf8(titulo));
            chip->setCheckable(true);
            chip->setChecked(QString::fromUtf8(titulo) == chipMarcado);
        }
        return menu;
    });
    GravadorDeSinais sinais;
    host.ouvir(servico, caminho, interfaceDoMenu, sinais);

    // Before any host has read the menu there is nobody to tell, and nothing is built.
    EXPECT_FALSE(exportador->atualizar());
    EXPECT_EQ(construcoes, 0);

    const auto [primeira, antes] = layout();
    const int idDoChip = idDe("30 min");
    struct Passo {
        const char* nome;
        std::function<void()> mudar;
        bool avisa;
        QStringList esperado;
    };
    const std::vector<Passo> passos = {
        {"nothing changed", [] {}, false,
         {"Nembra — Dormindo normalmente {disabled}", "[ ] 30 min", "[x] 1 h"}},
        {"a refusal changes the header", [&] { linha = QStringLiteral("Nembra — Não consegui manter o Mac acordado"); },
         true, {"Nembra — Não consegui manter o Mac acordado {disabled}", "[ ] 30 min", "[x] 1 h"}},
        {"a half-hour session moves the mark", [&] { chipMarcado = QStringLiteral("30 min"); }, true,
         {"Nembra — Não consegui manter o Mac acordado {disabled}", "[x] 30 min", "[ ] 1 h"}},
        {"the same again", [] {}, false,
         {"Nembra — Não consegui manter o Mac acordado {disabled}", "[x] 30 min", "[ ] 1 h"}},
    };
    uint revisao = primeira;
    for (const Passo& passo : passos) {
        sinais.sinais.clear();
        passo.mudar();
        const int construcoesAntes = construcoes;
        EXPECT_EQ(exportador->atualizar(), passo.avisa) << passo.nome;
        EXPECT_EQ(construcoes, construcoesAntes + 1) << passo.nome;
        host.sincronizar(servico);
        const auto [agora, arvore] = layout();
        if (passo.avisa) {
            ASSERT_EQ(sinais.nomes(), std::vector<QString>{"LayoutUpdated"}) << passo.nome;
            EXPECT_EQ(sinais.sinais[0].argumentos.at(0).toUInt(), revisao + 1) << passo.nome;
            EXPECT_EQ(sinais.sinais[0].argumentos.at(1).toInt(), 0) << passo.nome;
            EXPECT_EQ(agora, revisao + 1) << passo.nome;
        } else {
            EXPECT_TRUE(sinais.sinais.empty()) << passo.nome;
            EXPECT_EQ(agora, revisao) << passo.nome;
        }
        if (agora == primeira) {
            EXPECT_EQ(idDe("30 min"), idDoChip) << passo.nome;
        }
        revisao = agora;
        EXPECT_EQ(linhas(), passo.esperado) << passo.nome;
    }
    // The first build was kept while it showed the same: its ids went only with the change.
    EXPECT_NE(idDe("30 min"), idDoChip);
    EXPECT_EQ(clicar(idDoChip).type(), QDBusMessage::ErrorMessage);
}
