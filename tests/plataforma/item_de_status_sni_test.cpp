// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QCursor>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPalette>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "app/status/icones_da_barra.hpp"
#include "plataforma/linux/item_de_status/item_de_status_sni.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_sni.hpp"
#include "tests/plataforma/pares_sni.hpp"
#include "tests/support/qt_na_saida.hpp"

using plataforma::CliqueNoItem;
using plataforma::ImagemDeStatus;
using plataforma::ItemDeStatusSni;

namespace {

const QString interfaceDoItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString caminhoDoItem = QStringLiteral("/StatusNotifierItem");
const QString temaDeIcones = QStringLiteral("/opt/Nembra.app/Contents/Resources/icons");

ImagemDeStatus olho(bool aberto) {
    namespace I = lumora::IconesDaBarra;
    return I::imagem(aberto ? I::nembraLigado() : I::nembraDesligado(), 1,
                     aberto ? QStringLiteral("Nembra: acordado") : QStringLiteral("Nembra: normal"));
}

plataforma::AmbienteDoHost ambiente(const QString& desktop, const QString& proc = QStringLiteral("/sem/proc")) {
    return {desktop, proc};
}

class ItemSniTest : public ::testing::Test {
protected:
    void SetUp() override { plataforma::sni::registrarTipos(); }
    void TearDown() override {
        item.reset();
        QDBusConnection::disconnectFromBus("item");
    }

    ItemDeStatusSni& criar(const plataforma::AmbienteDoHost& a = ambiente(QStringLiteral("KDE"))) {
        item = std::make_unique<ItemDeStatusSni>(barramento.conectar("item"), temaDeIcones, a);
        return *item;
    }
    QVariantMap todas() { return host.todas(item->nomeNoBarramento(), caminhoDoItem, interfaceDoItem); }
    QDBusMessage chamar(const QString& metodo, const QVariantList& argumentos) {
        return host.chamar(item->nomeNoBarramento(), caminhoDoItem, interfaceDoItem, metodo, argumentos);
    }

    BarramentoPrivado barramento;
    HostDeTeste host{barramento, "host"};
    std::unique_ptr<ItemDeStatusSni> item;
};

}  // namespace

TEST_F(ItemSniTest, RegistersWithTheWatcherUnderItsOwnName) {
    WatcherDeTeste watcher(barramento, "watcher");
    criar();
    EXPECT_TRUE(esperarAte([&] { return item->registrado(); }));
    ASSERT_EQ(watcher.registros.size(), 1u);
    EXPECT_EQ(watcher.registros[0].servico, item->nomeNoBarramento());
    const QRegularExpression forma(QStringLiteral("^org\\.kde\\.StatusNotifierItem-%1-[1-9][0-9]*$").arg(getpid()));
    EXPECT_TRUE(forma.match(item->nomeNoBarramento()).hasMatch()) << item->nomeNoBarramento().toStdString();
    // The name belongs to the connection that registered it.
    EXPECT_EQ(host.donoDe(item->nomeNoBarramento()), watcher.registros[0].remetente);
}

TEST_F(ItemSniTest, OneGetAllTellsTheHostEverything) {
    WatcherDeTeste watcher(barramento, "watcher");
    criar();
    item->definirImagem(olho(true));
    item->definirTitulo(QStringLiteral(" 30min"));
    item->definirTextoDoEstado(QStringLiteral("Faltam 30 min"));

    const QVariantMap p = todas();
    EXPECT_EQ(p.value("Id").toString(), "Nembra");
    EXPECT_EQ(p.value("Category").toString(), "ApplicationStatus");
    EXPECT_EQ(p.value("Status").toString(), "Active");
    EXPECT_EQ(p.value("Title").toString(), "Nembra");
    EXPECT_EQ(p.value("IconName").toString(), "nembra-acordado-symbolic");
    EXPECT_EQ(p.value("IconThemePath").toString(), temaDeIcones);
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(p.value("Menu")).path(), "/NO_DBUSMENU");
    EXPECT_EQ(p.value("ItemIsMenu").toBool(), false);
    EXPECT_EQ(p.value("XAyatanaLabel").toString(), " 30min");
    EXPECT_EQ(p.value("XAyatanaLabelGuide").toString(), " 0h00");
    for (const char* vazia : {"AttentionIconName", "OverlayIconName", "AttentionMovieName"})
        EXPECT_EQ(p.value(vazia), QVariant(QString())) << vazia;

    const auto dica = qdbus_cast<plataforma::sni::Dica>(p.value("ToolTip"));
    EXPECT_EQ(dica.titulo, "Nembra: acordado");
    EXPECT_EQ(dica.texto, "Faltam 30 min");

    const auto pixmaps = qdbus_cast<plataforma::sni::Pixmaps>(p.value("IconPixmap"));
    // Up to what a panel at twice the scale asks for.
    const std::vector<int> lados = {16, 22, 24, 32, 48, 64};
    ASSERT_EQ(pixmaps.size(), static_cast<int>(lados.size()));
    for (std::size_t i = 0; i < lados.size(); ++i) {
        EXPECT_EQ(pixmaps[i].largura, lados[i]);
        EXPECT_EQ(pixmaps[i].altura, lados[i]);
        EXPECT_EQ(pixmaps[i].argb.size(), lados[i] * lados[i] * 4);
    }
}

TEST_F(ItemSniTest, PixmapsAreStraightArgbInNetworkOrderInThePaletteColour) {
    // Two pixels, half-transparent red and opaque blue, held premultiplied as the eye is.
    QImage dois(2, 1, QImage::Format_ARGB32_Premultiplied);
    dois.setPixel(0, 0, qPremultiply(qRgba(255, 0, 0, 128)));
    dois.setPixel(1, 0, qRgba(0, 0, 255, 255));
    const plataforma::sni::Pixmap p = plataforma::sni::pixmap(dois);
    EXPECT_EQ(p.largura, 2);
    EXPECT_EQ(p.altura, 1);
    EXPECT_EQ(p.argb, QByteArray::fromHex("80ff0000ff0000ff"));

    const QPalette original = QGuiApplication::palette();
    QPalette tingida = original;
    const QColor tinta(200, 100, 50);
    tingida.setColor(QPalette::WindowText, tinta);
    QApplication::setPalette(tingida);
    criar();
    item->definirImagem(olho(true));
    const auto pixmaps = qdbus_cast<plataforma::sni::Pixmaps>(todas().value("IconPixmap"));
    QApplication::setPalette(original);
    ASSERT_EQ(pixmaps.size(), 6);
    const auto& grande = pixmaps[3];  // 32 px
    ASSERT_EQ(grande.largura, 32);
    auto pixel = [&](int x, int y) { return grande.argb.mid((y * grande.largura + x) * 4, 4); };
    // The pupil at the centre is solid tint; the corner is clear.
    EXPECT_EQ(pixel(16, 16), QByteArray::fromHex("ffc86432"));
    EXPECT_EQ(static_cast<unsigned char>(pixel(0, 0)[0]), 0);
    // Every well-covered pixel is the tint, the contour that stands out against it (white
    // beside this dark orange) or, along their border, a blend of the two, in its own colour:
    // not premultiplied. Both are there.
    int comTinta = 0, contorno = 0;
    for (int i = 0; i < grande.argb.size(); i += 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(grande.argb.constData() + i);
        if (b[0] < 250) continue;
        const double k = (b[2] - 100) / 155.0;  // how far towards white
        EXPECT_GE(k, -0.03);
        EXPECT_LE(k, 1.03);
        EXPECT_NEAR(b[1], 200 + 55 * k, 5) << int(b[1]) << "," << int(b[2]) << "," << int(b[3]);
        EXPECT_NEAR(b[3], 50 + 205 * k, 5) << int(b[1]) << "," << int(b[2]) << "," << int(b[3]);
        comTinta += k < 0.03;
        contorno += k > 0.97;
    }
    EXPECT_GT(comTinta, 20);
    EXPECT_GT(contorno, 20);
}

TEST_F(ItemSniTest, SignalsGoOutOnlyWhenSomethingChanged) {
    criar();
    GravadorDeSinais sinais;
    host.ouvir(item->nomeNoBarramento(), caminhoDoItem, interfaceDoItem, sinais);

    struct Passo {
        const char* nome;
        std::function<void()> fazer;
        std::vector<QString> esperado;
    };
    const std::vector<Passo> passos = {
        {"first image", [&] { item->definirImagem(olho(false)); }, {"NewIcon", "NewToolTip"}},
        {"same image", [&] { item->definirImagem(olho(false)); }, {}},
        {"status sentence", [&] { item->definirTextoDoEstado(QStringLiteral("Dormindo normalmente")); }, {"NewToolTip"}},
        {"same sentence", [&] { item->definirTextoDoEstado(QStringLiteral("Dormindo normalmente")); }, {}},
        {"open eye", [&] { item->definirImagem(olho(true)); }, {"NewIcon", "NewToolTip"}},
        {"label", [&] { item->definirTitulo(QStringLiteral(" 30min")); }, {"XAyatanaNewLabel"}},
        {"same label", [&] { item->definirTitulo(QStringLiteral(" 30min")); }, {}},
        {"next minute", [&] { item->definirTitulo(QStringLiteral(" 29min")); }, {"XAyatanaNewLabel"}},
        {"session over", [&] { item->definirTitulo(QString()); }, {"XAyatanaNewLabel"}},
        {"cleared again", [&] { item->definirTitulo(QString()); }, {}},
    };
    for (const Passo& passo : passos) {
        sinais.sinais.clear();
        passo.fazer();
        host.sincronizar(item->nomeNoBarramento());
        EXPECT_EQ(sinais.nomes(), passo.esperado) << passo.nome;
    }

    // The label signal carries the label and its guide; the property follows.
    sinais.sinais.clear();
    item->definirTitulo(QStringLiteral(" 12min"));
    host.sincronizar(item->nomeNoBarramento());
    ASSERT_EQ(sinais.sinais.size(), 1u);
    EXPECT_EQ(sinais.sinais[0].argumentos, (QVariantList{" 12min", " 0h00"}));
    EXPECT_EQ(todas().value("XAyatanaLabel").toString(), " 12min");
}

TEST_F(ItemSniTest, APaletteChangeRepaintsThePixmaps) {
    criar();
    item->definirImagem(olho(true));
    host.sincronizar(item->nomeNoBarramento());
    GravadorDeSinais sinais;
    host.ouvir(item->nomeNoBarramento(), caminhoDoItem, interfaceDoItem, sinais);
    const auto antes = qdbus_cast<plataforma::sni::Pixmaps>(todas().value("IconPixmap"));

    const QPalette original = QGuiApplication::palette();
    QPalette clara = original;
    clara.setColor(QPalette::WindowText, QColor(250, 250, 250));
    QApplication::setPalette(clara);
    host.sincronizar(item->nomeNoBarramento());
    const auto depois = qdbus_cast<plataforma::sni::Pixmaps>(todas().value("IconPixmap"));
    QApplication::setPalette(original);

    EXPECT_EQ(sinais.nomes(), std::vector<QString>{"NewIcon"});
    ASSERT_EQ(depois.size(), 6);
    ASSERT_EQ(depois[3].largura, 32);
    EXPECT_NE(depois[3].argb, antes[3].argb);
    EXPECT_EQ(depois[3].argb.mid((16 * 32 + 16) * 4, 4), QByteArray::fromHex("fffafafa"));
}

TEST_F(ItemSniTest, HostCallsBecomeClicksAfterTheHostHasItsAnswer) {
    criar();
    std::vector<std::optional<CliqueNoItem>> cliques;
    std::vector<QPoint> menus;
    std::optional<QDBusPendingCall> pendente;
    bool respondida = false;
    item->aoClicar([&](std::optional<CliqueNoItem> c) {
        cliques.push_back(c);
        // Were the click handled inside the host's call, no answer could reach the host now.
        respondida = pendente && esperarAte([&] { return pendente->isFinished(); }, 2000);
        if (c && c->botao == CliqueNoItem::Botao::direito) {
            // What the controller does on a right click: its menu, opened by the item.
            item->mostrarMenu([] {
                auto menu = std::make_unique<QMenu>();
                menu->addAction(QStringLiteral("Sair do Nembra"));
                return menu;
            });
            if (QMenu* aberto = item->menuAtual()) {
                menus.push_back(aberto->pos());
                aberto->close();
            }
        }
    });

    const CliqueNoItem direito{CliqueNoItem::Botao::direito, false};
    struct Caso {
        const char* metodo;
        int x, y;
        std::optional<CliqueNoItem> clique;
        std::optional<QPoint> menu;
    };
    // Away from the screen's edges: a point near one would be taken for a bar's.
    QCursor::setPos(QPoint(300, 200));
    const Caso casos[] = {
        {"Activate", 10, 10, std::nullopt, std::nullopt},
        {"ContextMenu", 140, 130, direito, QPoint(140, 130)},
        {"ContextMenu", 0, 0, direito, QCursor::pos()},  // a host that does not know where
    };
    for (const Caso& c : casos) {
        cliques.clear();
        menus.clear();
        respondida = false;
        ASSERT_TRUE(esperarAte([&] { return !item->menuAberto(); })) << c.metodo;
        pendente = host.conexao().asyncCall(
            QDBusMessage::createMethodCall(item->nomeNoBarramento(), caminhoDoItem, interfaceDoItem, c.metodo)
            << c.x << c.y);
        ASSERT_TRUE(esperarAte([&] { return !cliques.empty() && pendente->isFinished(); })) << c.metodo;
        EXPECT_FALSE(pendente->isError()) << c.metodo;
        EXPECT_EQ(cliques, std::vector<std::optional<CliqueNoItem>>{c.clique}) << c.metodo;
        EXPECT_TRUE(respondida) << c.metodo;
        if (c.menu)
            EXPECT_EQ(menus, std::vector<QPoint>{*c.menu}) << c.metodo;
        else
            EXPECT_TRUE(menus.empty()) << c.metodo;
    }

    // The middle click, in both its forms, and the wheel: answered, and nothing of ours happens.
    cliques.clear();
    EXPECT_EQ(chamar("SecondaryActivate", {120, 60}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(chamar("XAyatanaSecondaryActivate", {42u}).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(chamar("Scroll", {1, QStringLiteral("vertical")}).type(), QDBusMessage::ReplyMessage);
    // Activate goes through the same queue: once it arrived, anything before it would have.
    chamar("Activate", {1, 1});
    ASSERT_TRUE(esperarAte([&] { return !cliques.empty(); }));
    EXPECT_EQ(cliques, std::vector<std::optional<CliqueNoItem>>{std::nullopt});
}

TEST_F(ItemSniTest, MenuRequestsWhileTheMenuIsOpenNeitherNestNorBuild) {
    criar();
    int construidos = 0;
    int cliques = 0;
    int aninhados = 0;
    auto visiveis = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMenu*>(w) && w->isVisible()) ++n;
        return n;
    };
    item->aoClicar([&](std::optional<CliqueNoItem>) {
        ++cliques;
        item->mostrarMenu([&] {
            ++construidos;
            if (visiveis() > 0) ++aninhados;  // a build while another menu shows
            auto menu = std::make_unique<QMenu>();
            menu->addAction(QStringLiteral("Sair do Nembra"));
            return menu;
        });
    });
    // A peer floods the item: every call is answered, and no menu ever opens over another: each
    // request either opens one, closes the open one, or (while a closed one is not yet gone) does
    // nothing. (The bus lets one connection wait for at most 128 answers at a time.)
    for (int rodada = 0; rodada < 5; ++rodada) {
        std::vector<QDBusPendingCall> chamadas;
        for (int i = 0; i < 100; ++i)
            chamadas.push_back(host.conexao().asyncCall(
                QDBusMessage::createMethodCall(item->nomeNoBarramento(), caminhoDoItem, interfaceDoItem, "ContextMenu")
                << 140 << 130));
        ASSERT_TRUE(esperarAte(
            [&] { return std::all_of(chamadas.begin(), chamadas.end(), [](auto& c) { return c.isFinished(); }); },
            20000));
        for (auto& c : chamadas) ASSERT_FALSE(c.isError()) << c.error().message().toStdString();
    }
    ASSERT_TRUE(esperarAte([&] { return cliques == 500; }, 20000)) << cliques;
    EXPECT_GE(construidos, 1);
    EXPECT_LE(construidos, 250);  // every build but the first needed a request to close the one before
    EXPECT_EQ(aninhados, 0);
    EXPECT_LE(visiveis(), 1);
    if (QMenu* m = item->menuAtual()) m->close();
}

// The second click of the eye closes the menu, as a host's own menu closes; it and any request
// before the menu is gone open nothing, and the next one after opens a new menu.
TEST_F(ItemSniTest, ASecondRequestClosesTheMenuAndOpensNothing) {
    criar();
    int construidos = 0;
    auto montar = [&] {
        ++construidos;
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Sair do Nembra"));
        return menu;
    };
    item->mostrarMenu(montar);
    QPointer<QMenu> menu = item->menuAtual();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->isVisible());
    item->mostrarMenu(montar);
    EXPECT_FALSE(menu->isVisible());
    item->mostrarMenu(montar);  // the same click's echo, before the closed menu is gone
    EXPECT_EQ(construidos, 1);
    EXPECT_TRUE(esperarAte([&] { return menu.isNull(); }));
    EXPECT_FALSE(item->menuAberto());
    item->mostrarMenu(montar);
    EXPECT_EQ(construidos, 2);
    ASSERT_TRUE(item->menuAtual());
    EXPECT_TRUE(item->menuAtual()->isVisible());
    item->menuAtual()->close();
}

TEST_F(ItemSniTest, TheHostsActivationTokenServesTheClickItCameFor) {
    criar();
    std::vector<QByteArray> vistos;
    item->aoClicar([&](std::optional<CliqueNoItem>) { vistos.push_back(qgetenv("XDG_ACTIVATION_TOKEN")); });
    chamar("ProvideXdgActivationToken", {QStringLiteral("token-1")});
    chamar("Activate", {5, 5});
    ASSERT_TRUE(esperarAte([&] { return vistos.size() == 1; }));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_ACTIVATION_TOKEN"));
    chamar("Activate", {5, 5});  // no token this time: none is left over
    ASSERT_TRUE(esperarAte([&] { return vistos.size() == 2; }));
    // A token for a middle click, which does nothing, is not kept for the click after it.
    chamar("ProvideXdgActivationToken", {QStringLiteral("token-2")});
    chamar("SecondaryActivate", {5, 5});
    chamar("Activate", {5, 5});
    ASSERT_TRUE(esperarAte([&] { return vistos.size() == 3; }));
    EXPECT_EQ(vistos, (std::vector<QByteArray>{"token-1", "", ""}));
}

TEST_F(ItemSniTest, ARedrawSendsEachSignalOnce) {
    criar();
    item->definirImagem(olho(false));
    item->definirTextoDoEstado(QStringLiteral("Dormindo normalmente"));
    GravadorDeSinais sinais;
    host.ouvir(item->nomeNoBarramento(), caminhoDoItem, interfaceDoItem, sinais);
    host.sincronizar(item->nomeNoBarramento());
    sinais.sinais.clear();

    // What the controller does when a session starts: image, label, sentence, one after another.
    item->definirImagem(olho(true));
    item->definirTitulo(QStringLiteral(" 30min"));
    item->definirSelo(QStringLiteral("30"));
    item->definirTextoDoEstado(QStringLiteral("Faltam 30 min"));
    host.sincronizar(item->nomeNoBarramento());
    EXPECT_EQ(sinais.nomes(), (std::vector<QString>{"NewIcon", "NewToolTip", "XAyatanaNewLabel"}));
    const auto dica = qdbus_cast<plataforma::sni::Dica>(todas().value("ToolTip"));
    EXPECT_EQ(dica.titulo, "Nembra: acordado");
    EXPECT_EQ(dica.texto, "Faltam 30 min");
}

TEST_F(ItemSniTest, TheBadgeShowsWhereTheHostDrawsNoLabelAndNowhereElse) {
    WatcherDeTeste watcher(barramento, "watcher");
    struct Caso {
        QString desktop;
        bool selo;
    };
    const Caso casos[] = {{"XFCE", true}, {"KDE", true}, {"LXQt", true}, {"ubuntu:GNOME", false}};
    for (const Caso& c : casos) {
        criar(ambiente(c.desktop));
        ASSERT_TRUE(esperarAte([&] { return item->registrado(); })) << c.desktop.toStdString();
        item->definirImagem(olho(true));
        const QVariantMap sem = todas();
        item->definirSelo(QStringLiteral("30"));
        const QVariantMap com = todas();
        const auto pixSem = qdbus_cast<plataforma::sni::Pixmaps>(sem.value("IconPixmap"));
        const auto pixCom = qdbus_cast<plataforma::sni::Pixmaps>(com.value("IconPixmap"));
        EXPECT_EQ(sem.value("IconName").toString(), "nembra-acordado-symbolic") << c.desktop.toStdString();
        if (c.selo) {
            // Drawn into every pixmap; no icon name meanwhile, so name-first hosts draw them.
            EXPECT_EQ(com.value("IconName").toString(), "") << c.desktop.toStdString();
            ASSERT_EQ(pixCom.size(), pixSem.size());
            for (int i = 0; i < pixCom.size(); ++i) EXPECT_NE(pixCom[i].argb, pixSem[i].argb) << i;
        } else {
            // The host draws the label: nothing is repeated in the icon.
            EXPECT_EQ(com.value("IconName").toString(), "nembra-acordado-symbolic");
            EXPECT_EQ(pixCom, pixSem);
        }
        item->definirSelo(QString());
        EXPECT_EQ(todas().value("IconName").toString(), "nembra-acordado-symbolic");
        EXPECT_EQ(qdbus_cast<plataforma::sni::Pixmaps>(todas().value("IconPixmap")), pixSem);
        item.reset();
        QDBusConnection::disconnectFromBus("item");
    }
}

TEST_F(ItemSniTest, TheMinutesOfASessionAreDrawnForTheHostOnTheItemsOwnThread) {
    // A thread started to draw or scale, even from a pool, would wake the program again when it
    // ends: every minute's badge and label are drawn without one.
    auto fios = [] {
        QStringList tids = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(tids.begin(), tids.end());
        return tids;
    };
    WatcherDeTeste watcher(barramento, "watcher");
    criar(ambiente(QStringLiteral("XFCE")));
    ASSERT_TRUE(esperarAte([&] { return item->registrado(); }));
    item->definirImagem(olho(true));
    auto minuto = [&](int m) {
        item->definirSelo(QString::number(m));
        item->definirTitulo(QStringLiteral(" %1min").arg(m));
        item->definirTextoDoEstado(QStringLiteral("Faltam %1 min").arg(m));
        return qdbus_cast<plataforma::sni::Pixmaps>(todas().value("IconPixmap"));
    };
    const auto antes = fios();
    const auto primeiro = minuto(30);
    ASSERT_EQ(primeiro.size(), static_cast<qsizetype>(std::size(ItemDeStatusSni::tamanhosDoPixmap)));
    for (int m = 29; m > 24; --m) EXPECT_NE(minuto(m), primeiro) << m;
    EXPECT_EQ(fios(), antes);
}

TEST_F(ItemSniTest, RegistersAgainWheneverAWatcherAppears) {
    criar();
    EXPECT_EQ(item->registro(), ItemDeStatusSni::Registro::semWatcher);
    int mudancas = 0;
    QObject::connect(item.get(), &ItemDeStatusSni::registroMudou, [&] { ++mudancas; });

    auto watcher = std::make_unique<WatcherDeTeste>(barramento, "watcher1");
    EXPECT_TRUE(esperarAte([&] { return item->registrado(); }));
    ASSERT_EQ(watcher->registros.size(), 1u);
    const QString nome = item->nomeNoBarramento();

    // The panel restarts: its watcher goes, a new one comes and must learn of us again.
    watcher.reset();
    EXPECT_TRUE(esperarAte([&] { return item->registro() == ItemDeStatusSni::Registro::semWatcher; }));
    watcher = std::make_unique<WatcherDeTeste>(barramento, "watcher2");
    EXPECT_TRUE(esperarAte([&] { return item->registrado(); }));
    ASSERT_EQ(watcher->registros.size(), 1u);
    EXPECT_EQ(watcher->registros[0].servico, nome);
    EXPECT_EQ(item->nomeNoBarramento(), nome);
    // pedindo, registrado, semWatcher, pedindo, registrado
    EXPECT_EQ(mudancas, 5);
}

TEST_F(ItemSniTest, AWatcherThatRefusesLeavesTheItemUnregistered) {
    WatcherDeTeste watcher(barramento, "watcher");
    watcher.recusar = true;
    criar();
    EXPECT_TRUE(esperarAte([&] { return item->registro() == ItemDeStatusSni::Registro::recusado; }));
    EXPECT_FALSE(item->registrado());
}

TEST_F(ItemSniTest, AnItemThatCannotExportItselfDoesNotRegister) {
    // Something else of this connection already sits where the item would be.
    QObject outro;
    QDBusConnection conexao = barramento.conectar("item");
    ASSERT_TRUE(conexao.registerObject(caminhoDoItem, &outro));
    WatcherDeTeste watcher(barramento, "watcher");
    criar();
    EXPECT_TRUE(esperarAte([&] { return item->registro() == ItemDeStatusSni::Registro::recusado; }));
    EXPECT_TRUE(watcher.registros.empty());
    conexao.unregisterObject(caminhoDoItem);
}

TEST_F(ItemSniTest, OnlyPlasmaAsksForOurOwnMenuEveryOtherHostGetsTheExportedOne) {
    // The test's own process runs the watcher; a /proc of our own names its program.
    auto procCom = [](QTemporaryDir& pasta, const char* programa) {
        QDir(pasta.path()).mkpath(QString::number(getpid()));
        QFile comm(pasta.filePath(QString::number(getpid()) + "/comm"));
        comm.open(QIODevice::WriteOnly);
        comm.write(programa);
        comm.write("\n");
    };
    QTemporaryDir kded, xfce;
    procCom(kded, "kded5");
    procCom(xfce, "xfce4-panel");

    struct Caso {
        QString desktop;
        QString proc;
        QString menu;
    };
    const Caso casos[] = {
        {"ubuntu:GNOME", "/sem/proc", "/MenuBar"},
        {"XFCE", "/sem/proc", "/MenuBar"},
        {"LXQt", "/sem/proc", "/MenuBar"},
        {"", "/sem/proc", "/MenuBar"},
        {"KDE", "/sem/proc", "/NO_DBUSMENU"},
        {"", kded.path(), "/NO_DBUSMENU"},  // Plasma's watcher, whatever the desktop says
        {"XFCE", xfce.path(), "/MenuBar"},
    };
    WatcherDeTeste watcher(barramento, "watcher");
    for (const Caso& c : casos) {
        int construcoes = 0;
        criar(ambiente(c.desktop, c.proc));
        item->definirFonteDoMenu([&] {
            ++construcoes;
            auto menu = std::make_unique<QMenu>();
            menu->addAction(QStringLiteral("Sobre"));
            return menu;
        });
        ASSERT_TRUE(esperarAte([&] { return item->registrado(); })) << c.desktop.toStdString();
        EXPECT_EQ(qvariant_cast<QDBusObjectPath>(todas().value("Menu")).path(), c.menu) << c.desktop.toStdString();
        EXPECT_EQ(item->caminhoDoMenu(), c.menu);

        if (c.menu == u"/MenuBar") {
            // The host reads the menu where the item says, and opening it builds it anew.
            plataforma::dbusmenu::registrarTipos();
            const QDBusMessage r = host.chamar(item->nomeNoBarramento(), c.menu, "com.canonical.dbusmenu",
                                               "AboutToShow", {0});
            ASSERT_EQ(r.type(), QDBusMessage::ReplyMessage) << r.errorMessage().toStdString();
            EXPECT_TRUE(r.arguments().at(0).toBool());
            EXPECT_EQ(construcoes, 1);
            const QDBusMessage l = host.chamar(item->nomeNoBarramento(), c.menu, "com.canonical.dbusmenu",
                                               "GetLayout", {0, -1, QStringList{"label"}});
            const auto raiz = qdbus_cast<plataforma::dbusmenu::ItemDoLayout>(l.arguments().at(1));
            ASSERT_EQ(raiz.filhos.size(), 1);
            EXPECT_EQ(raiz.filhos[0].propriedades.value("label").toString(), "Sobre");
        }
        item.reset();
        QDBusConnection::disconnectFromBus("item");
    }
}

// A host that draws the exported menu and keeps it (waybar, GNOME) is told at the redraw after a
// change of state, once for the changes made together; Plasma, which asks for our own menu, never
// reads the exported one, and nothing is built for it.
TEST_F(ItemSniTest, ARedrawTellsAHostThatKeepsTheExportedMenuOfItsNewLayout) {
    struct Caso {
        QString desktop;
        bool exportado;
    };
    WatcherDeTeste watcher(barramento, "watcher");
    plataforma::dbusmenu::registrarTipos();
    for (const Caso& c : {Caso{"ubuntu:GNOME", true}, Caso{"XFCE", true}, Caso{"KDE", false}}) {
        const std::string nome = c.desktop.toStdString();
        int construcoes = 0;
        QString linha = QStringLiteral("Nembra — Dormindo normalmente");
        criar(ambiente(c.desktop));
        item->definirFonteDoMenu([&] {
            ++construcoes;
            auto menu = std::make_unique<QMenu>();
            menu->addAction(linha)->setEnabled(false);
            return menu;
        });
        ASSERT_TRUE(esperarAte([&] { return item->registrado(); })) << nome;
        const QString servico = item->nomeNoBarramento();
        auto lerLayout = [&] {
            const QDBusMessage l =
                host.chamar(servico, "/MenuBar", "com.canonical.dbusmenu", "GetLayout", {0, -1, QStringList{"label"}});
            EXPECT_EQ(l.type(), QDBusMessage::ReplyMessage) << nome << l.errorMessage().toStdString();
            if (l.arguments().size() != 2) return std::pair<uint, QString>{};
            const auto raiz = qdbus_cast<plataforma::dbusmenu::ItemDoLayout>(l.arguments().at(1));
            return std::pair<uint, QString>{l.arguments().at(0).toUInt(),
                                            raiz.filhos.isEmpty() ? QString() : raiz.filhos[0].propriedades.value("label").toString()};
        };
        GravadorDeSinais sinais;
        host.ouvir(servico, "/MenuBar", "com.canonical.dbusmenu", sinais);
        uint revisao = 0;
        if (c.exportado) revisao = lerLayout().first;
        const int construcoesAntes = construcoes;

        linha = QStringLiteral("Nembra — Faltam 30 min");
        item->menuMudou();
        item->menuMudou();  // the same redraw's changes
        host.sincronizar(servico);
        esperarAte([&] { return !sinais.sinais.empty(); }, 300);
        if (!c.exportado) {
            EXPECT_EQ(construcoes, construcoesAntes) << nome;
            EXPECT_TRUE(sinais.sinais.empty()) << nome;
        } else {
            EXPECT_EQ(construcoes, construcoesAntes + 1) << nome;
            ASSERT_EQ(sinais.nomes(), std::vector<QString>{"LayoutUpdated"}) << nome;
            EXPECT_EQ(sinais.sinais[0].argumentos.at(0).toUInt(), revisao + 1) << nome;
            const auto [agora, rotulo] = lerLayout();
            EXPECT_EQ(agora, revisao + 1) << nome;
            EXPECT_EQ(rotulo, "Nembra — Faltam 30 min") << nome;

            // A redraw that changes nothing the menu shows tells the host nothing.
            sinais.sinais.clear();
            item->menuMudou();
            host.sincronizar(servico);
            esperarAte([&] { return !sinais.sinais.empty(); }, 300);
            EXPECT_TRUE(sinais.sinais.empty()) << nome;
            EXPECT_EQ(lerLayout().first, revisao + 1) << nome;
        }
        item.reset();
        QDBusConnection::disconnectFromBus("item");
    }
}

TEST(HostDoItem, ByTheWatchersProgramOrTheDesktopsNames) {
    struct Caso {
        const char* desktop;
        const char* programa;
        bool pedeOMenu;
        bool desenhaRotulo;
        bool semTinta = false;
        const char* plataforma = "xcb";
        bool atravesDoXWayland = false;
    };
    const Caso casos[] = {
        {"GNOME", "", false, true},
        {"ubuntu:GNOME", "", false, true},
        {"gnome", "", false, true},
        {"", "gnome-shell", false, true},
        {"Unity", "", false, true},
        {"", "ayatana-indicat", false, true},  // comm is cut at 15 characters
        {"", "indicator-appli", false, true},
        {"KDE", "", true, false},
        {"", "kded5", true, false},
        {"", "kded6", true, false},
        {"", "plasmashell", true, false},
        {"XFCE", "xfce4-panel", false, false},
        {"LXQt", "lxqt-panel", false, false},
        {"", "gtk-sni-tray-st", false, false},
        {"sway", "waybar", false, false, true},
        {"sway", "swaybar", false, false, true},
        {"", "swaybar", false, false, true},
        // On the Wayland platform our menu would be a window: Plasma draws the exported one.
        {"KDE", "", false, false, false, "wayland"},
        {"", "plasmashell", false, false, false, "wayland"},
        {"", "kded5", true, false, false, "offscreen"},
        // On xcb in a Wayland session our popup never hears of a click on the panel or the
        // desktop: Plasma draws the exported menu there too; swaybar draws none, so ours stays.
        {"KDE", "", false, false, false, "xcb", true},
        {"", "kded5", false, false, false, "xcb", true},
        {"", "swaybar", false, false, true, "xcb", true},
        {"ubuntu:GNOME", "", false, true, false, "wayland"},
        {"X-Cinnamon", "", false, false},
        {"GNOME-Flashback", "", false, false},
        {"", "", false, false},
    };
    for (const Caso& c : casos) {
        const auto h = ItemDeStatusSni::host(QString::fromLatin1(c.desktop), QString::fromLatin1(c.programa),
                                             QString::fromLatin1(c.plataforma), c.atravesDoXWayland);
        EXPECT_EQ(h.pedeOMenu, c.pedeOMenu) << c.desktop << " / " << c.programa;
        EXPECT_EQ(h.desenhaRotulo, c.desenhaRotulo) << c.desktop << " / " << c.programa;
        EXPECT_EQ(h.semTinta, c.semTinta) << c.desktop << " / " << c.programa;
    }
}

// swaybar and waybar draw a named icon as its file is (black on their black bar): they are given
// no name, and read our pixmaps instead, with the badge or without.
TEST_F(ItemSniTest, BarsThatDrawNamedIconsAsTheyAreGetOnlyThePixmaps) {
    for (const char* programa : {"swaybar", "waybar", "xfce4-panel"}) {
        QTemporaryDir proc;
        QDir(proc.path()).mkpath(QString::number(getpid()));
        QFile comm(proc.filePath(QString::number(getpid()) + "/comm"));
        ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
        comm.write(QByteArray(programa) + "\n");
        comm.close();
        WatcherDeTeste watcher(barramento, "watcher");
        criar(ambiente(QStringLiteral("sway"), proc.path()));
        item->definirImagem(olho(true));
        ASSERT_TRUE(esperarAte([&] { return item->registrado(); })) << programa;
        const bool semNome = QByteArray(programa) != "xfce4-panel";
        EXPECT_EQ(todas().value("IconName").toString(), semNome ? QString() : QStringLiteral("nembra-acordado-symbolic"))
            << programa;
        EXPECT_EQ(qdbus_cast<plataforma::sni::Pixmaps>(todas().value("IconPixmap")).size(), 6) << programa;
        item.reset();
        QDBusConnection::disconnectFromBus("item");
    }
}

// On the Wayland platform a menu of ours could only be a window of its own: Plasma is given the
// exported menu to draw, and a host that asks for ours anyway gets nothing built or shown.
TEST_F(ItemSniTest, OnTheWaylandPlatformOurMenuNeverBecomesAWindow) {
    WatcherDeTeste watcher(barramento, "watcher");
    plataforma::AmbienteDoHost a = ambiente(QStringLiteral("KDE"));
    a.plataformaGrafica = QStringLiteral("wayland");
    criar(a);
    ASSERT_TRUE(esperarAte([&] { return item->registrado(); }));
    EXPECT_EQ(qvariant_cast<QDBusObjectPath>(todas().value("Menu")).path(), "/MenuBar");

    int construidos = 0;
    int cliques = 0;
    item->aoClicar([&](std::optional<CliqueNoItem>) {
        ++cliques;
        item->mostrarMenu([&] {
            ++construidos;
            return std::make_unique<QMenu>();
        });
    });
    EXPECT_EQ(chamar("ContextMenu", {140, 130}).type(), QDBusMessage::ReplyMessage);
    ASSERT_TRUE(esperarAte([&] { return cliques == 1; }));
    EXPECT_EQ(construidos, 0);
    EXPECT_FALSE(item->menuAberto());
    for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
}
