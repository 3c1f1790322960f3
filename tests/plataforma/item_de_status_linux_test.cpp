// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDBusObjectPath>
#include <QMenu>

#include "app/status/icones_da_barra.hpp"
#include "plataforma/linux/item_de_status/item_de_status_linux.hpp"
#include "plataforma/linux/item_de_status/plataforma_grafica.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/support/item_de_teste.hpp"
#include "tests/support/qt_na_saida.hpp"

using plataforma::CliqueNoItem;
using plataforma::ImagemDeStatus;
using plataforma::ItemDeStatusLinux;

namespace {

const QString interfaceDoItem = QStringLiteral("org.kde.StatusNotifierItem");

// The description changes with the eye, so the open and closed images differ in text as well as in
// drawing.
ImagemDeStatus olho(bool aberto) {
    namespace I = lumora::IconesDaBarra;
    return I::imagem(aberto ? I::nembraLigado() : I::nembraDesligado(), 1,
                     aberto ? QStringLiteral("Nembra: acordado") : QStringLiteral("Nembra: normal"));
}

// The tray stand-in: records what it is shown, keeps the menu it opens until the test closes
// it, and says when it goes.
class BandejaDeTeste : public ItemDeTeste {
public:
    explicit BandejaDeTeste(std::function<void()> aoSumir) : aoSumir_(std::move(aoSumir)) {}
    // Runs while the tray is being destroyed, so the fixture can clear its pointer to it before
    // that pointer dangles.
    ~BandejaDeTeste() override { aoSumir_(); }
    // Builds the menu and keeps it but does not show it: a test that needs it visible calls
    // popup() itself. The count shows whether a request reached the tray at all.
    void mostrarMenu(const MontarMenu& montar) override {
        ++menusAbertos;
        aberto = montar();
    }
    // Owned here and public, so that a test ends the menu with reset().
    std::unique_ptr<QMenu> aberto;

private:
    std::function<void()> aoSumir_;
};

class ItemLinuxTest : public ::testing::Test {
protected:
    // The item goes first, while the fixture's members its callbacks write to still exist and
    // before its bus connection is dropped. Qt keeps a named connection open as long as a
    // QDBusConnection object still refers to it.
    void TearDown() override {
        item.reset();
        QDBusConnection::disconnectFromBus("item");
    }

    // Builds the item on the private bus with a factory for its trays, which the item calls
    // whenever it needs one. The state a test prepares beforehand, such as a running watcher,
    // decides whether that happens.
    ItemDeStatusLinux& criar() {
        item = std::make_unique<ItemDeStatusLinux>(
            barramento.conectar("item"), QStringLiteral("/pacote/icons"),
            plataforma::AmbienteDoHost{QStringLiteral("KDE"), QStringLiteral("/sem/proc")}, [this] {
                ++bandejasFeitas;
                auto b = std::make_unique<BandejaDeTeste>([this] { bandeja = nullptr; });
                // The item owns the tray; the fixture keeps a plain pointer to look at it, set
                // back to null when the tray is destroyed.
                bandeja = b.get();
                return b;
            });
        item->aoClicar([this](std::optional<CliqueNoItem> c) { cliques.push_back(c); });
        return *item;
    }
    // Reads the properties over the bus, under the item's own name, as a panel would, and not
    // through the object in this process.
    QVariantMap doSni() {
        return host.todas(item->sni().nomeNoBarramento(), QStringLiteral("/StatusNotifierItem"), interfaceDoItem);
    }

    // Declared first because host is built from it, and so destroyed after the members that use
    // it.
    BarramentoPrivado barramento;
    HostDeTeste host{barramento, "host"};
    std::unique_ptr<ItemDeStatusLinux> item;
    BandejaDeTeste* bandeja = nullptr;
    // Counts trays made, including those already gone, which the pointer above can no longer show.
    int bandejasFeitas = 0;
    std::vector<std::optional<CliqueNoItem>> cliques;
};

}  // namespace

TEST_F(ItemLinuxTest, TheTrayStandsInWhileNoWatcherRunsAndBothWaysTheLastStateCarriesOver) {
    criar();
    // With no watcher on the bus the tray is there as soon as the item is built, without waiting
    // for events.
    ASSERT_TRUE(item->naBandeja());
    ASSERT_NE(bandeja, nullptr);
    item->definirImagem(olho(true));
    item->definirTitulo(QStringLiteral(" 30min"));
    item->definirTextoDoEstado(QStringLiteral("Faltam 30 min"));
    EXPECT_EQ(bandeja->imagem, olho(true));
    EXPECT_EQ(bandeja->titulo, " 30min");
    bandeja->clicar();
    EXPECT_EQ(cliques, std::vector<std::optional<CliqueNoItem>>{std::nullopt});

    // A panel with a watcher starts: the item moves there and the tray icon goes.
    auto watcher = std::make_unique<WatcherDeTeste>(barramento, "watcher1");
    EXPECT_TRUE(esperarAte([&] { return !item->naBandeja(); }));
    EXPECT_EQ(bandeja, nullptr);
    // Image and title were set while the tray was showing. Finding them here shows the item handed
    // them on without being told again.
    QVariantMap sni = doSni();
    EXPECT_EQ(sni.value("IconName").toString(), "nembra-acordado-symbolic");
    EXPECT_EQ(sni.value("XAyatanaLabel").toString(), " 30min");

    // No tray exists at this point. These values must be remembered by the item itself to reach
    // the one made later.
    item->definirImagem(olho(false));
    item->definirTitulo(QString());
    item->definirTextoDoEstado(QStringLiteral("Dormindo normalmente"));

    // The panel goes away: a new tray icon shows what the item showed last.
    watcher.reset();
    EXPECT_TRUE(esperarAte([&] { return item->naBandeja(); }));
    ASSERT_NE(bandeja, nullptr);
    // One tray from the start and one made after the panel left: the first was destroyed, not
    // hidden and brought back.
    EXPECT_EQ(bandejasFeitas, 2);
    EXPECT_EQ(bandeja->imagem, olho(false));
    EXPECT_EQ(bandeja->titulo, "");
    EXPECT_EQ(bandeja->textoDoEstado, "Dormindo normalmente");
    cliques.clear();
    bandeja->clicar(CliqueNoItem{CliqueNoItem::Botao::direito, false});
    EXPECT_EQ(cliques, (std::vector<std::optional<CliqueNoItem>>{CliqueNoItem{CliqueNoItem::Botao::direito, false}}));

    item->mostrarMenu([] { return std::make_unique<QMenu>(); });
    EXPECT_EQ(bandeja->menusAbertos, 1);
    EXPECT_TRUE(item->menuAberto());
    // While it is open, further requests go nowhere.
    item->mostrarMenu([] { return std::make_unique<QMenu>(); });
    EXPECT_EQ(bandeja->menusAbertos, 1);
    // A click on the eye while the menu shows only closes it, as the host's own menus close.
    bandeja->aberto->addAction(QStringLiteral("Sair do Nembra"));
    bandeja->aberto->popup(QPoint(200, 200));
    ASSERT_TRUE(bandeja->aberto->isVisible());
    for (const std::optional<CliqueNoItem>& clique :
         {std::optional<CliqueNoItem>(), std::optional<CliqueNoItem>(CliqueNoItem{CliqueNoItem::Botao::direito, false})}) {
        cliques.clear();
        // The first pass closes the menu, so it is opened again for the second click. Both a plain
        // and a right click must be swallowed: the menu closes and the listener hears nothing.
        bandeja->aberto->popup(QPoint(200, 200));
        bandeja->clicar(clique);
        EXPECT_TRUE(cliques.empty());
        EXPECT_FALSE(bandeja->aberto->isVisible());
    }
    bandeja->aberto.reset();
    EXPECT_FALSE(item->menuAberto());
}

TEST_F(ItemLinuxTest, WithAWatcherAtStartNoTrayIconIsEverMade) {
    // Must run before the item is built, or the item would find no watcher and make a tray at
    // once.
    WatcherDeTeste watcher(barramento, "watcher");
    criar();
    EXPECT_FALSE(item->naBandeja());  // still asking the watcher: nothing yet, and no tray
    EXPECT_TRUE(esperarAte([&] { return item->sni().registrado(); }));
    EXPECT_FALSE(item->naBandeja());
    // The count is checked and not the pointer, which would also be null had a tray been made and
    // then dropped.
    EXPECT_EQ(bandejasFeitas, 0);

    // Clicks come through the StatusNotifierItem.
    host.chamar(item->sni().nomeNoBarramento(), QStringLiteral("/StatusNotifierItem"), interfaceDoItem,
                QStringLiteral("Activate"), {5, 5});
    EXPECT_TRUE(esperarAte([&] { return cliques.size() == 1; }));
    EXPECT_EQ(cliques[0], std::nullopt);
}

TEST_F(ItemLinuxTest, AWatcherThatRefusesLeavesTheTray) {
    WatcherDeTeste watcher(barramento, "watcher");
    // Set before the item exists, so that its first request is already refused.
    watcher.recusar = true;
    criar();
    // Set while the outcome is still open. The tray made after the refusal must start with this
    // image.
    item->definirImagem(olho(false));
    EXPECT_TRUE(esperarAte([&] { return item->naBandeja(); }));
    EXPECT_EQ(bandeja->imagem, olho(false));
}

TEST_F(ItemLinuxTest, TheTrayStaysUntilItsOpenMenuHasClosed) {
    criar();
    ASSERT_NE(bandeja, nullptr);
    item->mostrarMenu([] { return std::make_unique<QMenu>(); });
    ASSERT_TRUE(bandeja->aberto);
    auto watcher = std::make_unique<WatcherDeTeste>(barramento, "watcher");
    // For a while both exist: the item is registered with the panel, yet the tray stays, because
    // destroying it would take the open menu along.
    ASSERT_TRUE(esperarAte([&] { return item->sni().registrado(); }));
    EXPECT_NE(bandeja, nullptr);
    // The menu closes: the tray goes, the item is the StatusNotifierItem.
    bandeja->aberto.reset();
    // The move is waited for, since it need not happen within the reset() above.
    EXPECT_TRUE(esperarAte([&] { return !item->naBandeja(); }));
    EXPECT_EQ(bandeja, nullptr);
}

TEST(PlataformaGrafica, XWaylandWhenTheSessionHasItAndTheUserChoseNothing) {
    struct Caso {
        const char* qpa;
        const char* wayland;
        const char* display;
        // The platform to ask for, or an empty string to leave the choice alone. The one row
        // giving xcb has no choice by the user and both a Wayland and an X display; take either
        // display away, or set a choice, and the result is empty.
        const char* escolha;
    };
    const Caso casos[] = {
        {"", "wayland-0", ":0", "xcb"},
        {"", "wayland-0", "", ""},       // no XWayland: Wayland it is
        {"wayland", "wayland-0", ":0", ""},  // the user's choice
        {"", "", ":0", ""},              // an X11 session already
        {"", "", "", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(plataforma::plataformaGraficaPreferida(QString::fromLatin1(c.qpa), QString::fromLatin1(c.wayland),
                                                          QString::fromLatin1(c.display)),
                  QString::fromLatin1(c.escolha))
            << c.qpa << "|" << c.wayland << "|" << c.display;
}
