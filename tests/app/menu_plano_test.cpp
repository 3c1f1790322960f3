// SPDX-License-Identifier: GPL-3.0-or-later
// The menu hosts draw themselves: the controller's menu as plain items, exported on a private bus
// and read the way panels read it.
#include <QMenu>

#include "app/menu/menu.hpp"
#include "plataforma/linux/item_de_status/menu_dbus.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"
#include "tests/app/menu_de_teste.hpp"
#include "tests/plataforma/arvore_do_menu.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/support/centro_de_avisos_na_memoria.hpp"
#include "tests/support/objetos_vivos.hpp"

using namespace lumora;
using plataforma::dbusmenu::ItemDoLayout;

namespace {

const QString interfaceDoMenu = QStringLiteral("com.canonical.dbusmenu");
const QString caminho = QStringLiteral("/MenuBar");

class MenuPlano : public ComControlador {
protected:
    void SetUp() override { plataforma::dbusmenu::registrarTipos(); }
    void TearDown() override {
        exportador.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    }

    // A machine with a little of everything the menu shows: a battery, a chosen app that runs,
    // running apps not chosen yet (one with an icon), and a half-hour session.
    void iniciarComTudo() {
        fontes->info = portatil(true);
        preferir({Gatilho::app}, {{"org.x.Alfa", "Alfa"}});
        espaco->apps = {aberto("org.x.Zeta", "Zeta", true, NEMBRA_ICONE), aberto("org.x.Alfa", "Alfa"),
                        aberto("org.x.Eta", "Eta")};
        iniciar();
        app->receber(Evento::ligar(1800));
    }

    // Exports what `fonte` builds, from the next opening by the host on (the first read, before
    // any opening).
    void exportar(plataforma::MenuDBus::Fonte fonte) {
        if (!exportador) {
            exportador = std::make_unique<plataforma::MenuDBus>(barramento.conectar(QStringLiteral("app")), caminho);
            servico = barramento.conectar(QStringLiteral("app")).baseService();
        }
        exportador->definirFonte(std::move(fonte));
    }
    void exportarPlano() {
        exportar([this] { return app->montarMenuPlano(); });
    }

    QDBusMessage chamar(const QString& metodo, const QVariantList& argumentos) {
        return host.chamar(servico, caminho, interfaceDoMenu, metodo, argumentos);
    }
    ItemDoLayout raiz() {
        const QDBusMessage r = chamar(QStringLiteral("GetLayout"), {0, -1, QStringList()});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        return r.arguments().size() == 2 ? qdbus_cast<ItemDoLayout>(r.arguments().at(1)) : ItemDoLayout{};
    }
    // The id of the first item with this label, anywhere in the tree; 0 for none.
    int idDe(const QString& rotulo) {
        std::function<int(const ItemDoLayout&)> procurar = [&](const ItemDoLayout& item) {
            for (const ItemDoLayout& f : item.filhos) {
                if (f.propriedades.value(QStringLiteral("label")).toString() == rotulo) return f.id;
                if (const int id = procurar(f)) return id;
            }
            return 0;
        };
        return procurar(raiz());
    }
    bool aoMostrar(int id) {
        const QDBusMessage r = chamar(QStringLiteral("AboutToShow"), {id});
        EXPECT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
        return r.arguments().value(0).toBool();
    }

    BarramentoPrivado barramento;
    HostDeTeste host{barramento, QStringLiteral("host")};
    std::unique_ptr<plataforma::MenuDBus> exportador;
    QString servico;
};

}  // namespace

// What a host shows of the plain menu, once it has opened "Escolher apps", is what it shows of
// the menu with the panel's views: the same items, marks, states, icons and submenus. Reading
// it builds no widget but its menus: no view, chip, switch or label of the panel.
TEST_F(MenuPlano, ShowsWhatTheMenuWithTheViewsShowsAndBuildsNoView) {
    iniciarComTudo();
    exportar([this] { return app->montarMenu(); });
    const QStringList comVistas = linhasDe(raiz());
    ASSERT_TRUE(comVistas.contains("      Zeta {icon}")) << comVistas.join("\n").toStdString();

    ObjetosVivos vivos;
    exportarPlano();
    ASSERT_TRUE(aoMostrar(0));
    const QStringList fechado = linhasDe(raiz());
    EXPECT_EQ(vivos.widgetsPorClasse(), (std::map<std::string, int>{{"QMenu", 4}}));
    // Until it is opened, "Escolher apps" offers only the open panel.
    QStringList semAbertos = comVistas;
    semAbertos.removeAll("      Zeta {icon}");
    semAbertos.removeAll("      Eta");
    semAbertos.removeAt(semAbertos.indexOf("      Outro…") - 1);  // the separator before it
    EXPECT_EQ(fechado, semAbertos);

    EXPECT_TRUE(aoMostrar(idDe("Escolher apps")));
    EXPECT_EQ(linhasDe(raiz()), comVistas);
    EXPECT_EQ(vivos.widgetsPorClasse(), (std::map<std::string, int>{{"QMenu", 4}}));
}

// A panel reads the layout as soon as the item registers, and opens the root (gtk-sni-tray,
// waybar): neither reads the running apps. Opening "Escolher apps" reads them once, and lists
// them; choosing one there adds it.
TEST_F(MenuPlano, TheRunningAppsAreReadOnlyWhenTheirSubmenuOpens) {
    espaco->apps = {aberto("org.x.Zeta", "Zeta"), aberto("org.x.Eta", "Eta")};
    auto centro = std::make_shared<CentroDeAvisosNaMemoria>();
    maisServicos = [centro](Servicos& s) { s.criarCentroDeAvisos = [centro] { return centro; }; };
    iniciar();
    const int leituras = espaco->leituras;
    const int consultas = centro->consultas();

    exportarPlano();
    raiz();
    chamar(QStringLiteral("GetGroupProperties"), {QVariant::fromValue(QList<int>{}), QStringList()});
    exportador->atualizar();
    EXPECT_EQ(centro->consultas(), consultas) << "only an opening refreshes the notice permission";
    EXPECT_FALSE(aoMostrar(idDe("Gatilhos")));
    EXPECT_TRUE(aoMostrar(0));
    EXPECT_EQ(centro->consultas(), consultas + 1);
    const int escolher = idDe("Escolher apps");
    ASSERT_NE(escolher, 0);
    QStringList abaixo;
    desenhar(raiz(), 0, abaixo);
    EXPECT_FALSE(abaixo.contains("      Zeta"));
    EXPECT_EQ(espaco->leituras, leituras);

    EXPECT_TRUE(aoMostrar(escolher));
    EXPECT_EQ(espaco->leituras, leituras + 1);
    const QDBusMessage r = chamar(QStringLiteral("GetLayout"), {escolher, 1, QStringList{"label"}});
    ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage);
    QStringList rotulos;
    for (const ItemDoLayout& f : qdbus_cast<ItemDoLayout>(r.arguments().at(1)).filhos)
        rotulos << f.propriedades.value(QStringLiteral("label")).toString();
    EXPECT_EQ(rotulos, (QStringList{"Eta", "Zeta", "", "Outro…"}));
    // The same apps at the next opening: read again, nothing new to show.
    EXPECT_FALSE(aoMostrar(escolher));
    EXPECT_EQ(espaco->leituras, leituras + 2);

    chamar(QStringLiteral("Event"),
           {idDe("Zeta"), QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    EXPECT_TRUE(esperarAte([&] { return !salvas().apps.empty(); }));
    EXPECT_EQ(salvas().apps, (std::vector<AppEscolhido>{{"org.x.Zeta", "Zeta"}}));
    EXPECT_EQ(salvas().gatilhos, ConjuntoDeGatilhos{Gatilho::app});
}
