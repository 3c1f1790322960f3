#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QTimer>
#include <vector>

#include "app/status/icones_da_barra.hpp"
#include "plataforma/linux/item_de_status_bandeja.hpp"

using plataforma::CliqueNoItem;
using plataforma::ImagemDeStatus;

namespace {

// The adapter with its tray icon in reach, to click it the way the tray does.
class ItemNaBandeja : public plataforma::ItemDeStatusBandeja {
public:
    using ItemDeStatusBandeja::bandeja;
};

ImagemDeStatus olho(bool aberto, const QString& descricao = QStringLiteral("Nembra: normal")) {
    namespace I = lumora::IconesDaBarra;
    return I::imagem(aberto ? I::nembraLigado() : I::nembraDesligado(), 1, descricao);
}

QRgb centroDoIcone(const QSystemTrayIcon& bandeja) {
    return bandeja.icon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32).pixel(16, 16);
}

}  // namespace

TEST(ItemDeStatusBandeja, TrayActivationsBecomeClicks) {
    ItemNaBandeja item;
    std::vector<std::optional<CliqueNoItem>> cliques;
    item.aoClicar([&](std::optional<CliqueNoItem> c) { cliques.push_back(c); });

    struct Caso {
        QSystemTrayIcon::ActivationReason motivo;
        std::vector<std::optional<CliqueNoItem>> esperado;
    };
    const Caso casos[] = {
        {QSystemTrayIcon::Trigger, {std::nullopt}},
        {QSystemTrayIcon::Context, {CliqueNoItem{CliqueNoItem::Botao::direito, false}}},
        {QSystemTrayIcon::MiddleClick, {std::nullopt}},
        {QSystemTrayIcon::DoubleClick, {std::nullopt}},
        {QSystemTrayIcon::Unknown, {}},
    };
    for (const auto& c : casos) {
        cliques.clear();
        emit item.bandeja().activated(c.motivo);
        EXPECT_EQ(cliques, c.esperado) << "reason " << c.motivo;
    }
}

TEST(ItemDeStatusBandeja, ClickWithoutCallbackIsIgnored) {
    ItemNaBandeja item;
    emit item.bandeja().activated(QSystemTrayIcon::Trigger);
    emit item.bandeja().activated(QSystemTrayIcon::Context);
}

TEST(ItemDeStatusBandeja, TooltipJoinsTitleAndStatusSentence) {
    struct Caso {
        QString titulo, texto, descricao, dica;
    };
    const Caso casos[] = {
        {" 12min", "Faltam 12 min", "Nembra: acordado", "12min — Faltam 12 min"},
        {"", "Dormindo normalmente", "Nembra: normal", "Dormindo normalmente"},
        {" 1min", "", "Nembra: acordado", "1min"},
        {"", "", "Nembra: normal", "Nembra: normal"},
        {"", "", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(plataforma::ItemDeStatusBandeja::dica(c.titulo, c.texto, c.descricao), c.dica) << c.dica.toStdString();

    ItemNaBandeja item;
    item.definirImagem(olho(true, QStringLiteral("Nembra: acordado")));
    EXPECT_EQ(item.bandeja().toolTip(), QStringLiteral("Nembra: acordado"));
    item.definirTitulo(QStringLiteral(" 12min"));
    item.definirTextoDoEstado(QStringLiteral("Faltam 12 min"));
    EXPECT_EQ(item.bandeja().toolTip(), QStringLiteral("12min — Faltam 12 min"));
    item.definirTitulo(QString());
    EXPECT_EQ(item.bandeja().toolTip(), QStringLiteral("Faltam 12 min"));
}

TEST(ItemDeStatusBandeja, IconInPanelTextColourAtTraySizesAndSetOnlyWhenChanged) {
    ItemNaBandeja item;
    EXPECT_FALSE(item.bandeja().isVisible());  // no empty slot before the first image
    item.definirImagem(olho(true));
    EXPECT_TRUE(item.bandeja().isVisible());

    const QIcon primeiro = item.bandeja().icon();
    const auto tamanhos = primeiro.availableSizes();
    for (int t : {16, 22, 24, 32, 48}) EXPECT_TRUE(tamanhos.contains(QSize(t, t))) << t;
    EXPECT_EQ(centroDoIcone(item.bandeja()), QGuiApplication::palette().color(QPalette::WindowText).rgba());

    item.definirImagem(olho(true));
    EXPECT_EQ(item.bandeja().icon().cacheKey(), primeiro.cacheKey());

    item.definirImagem(olho(false));
    EXPECT_NE(item.bandeja().icon().cacheKey(), primeiro.cacheKey());
    EXPECT_EQ(qAlpha(centroDoIcone(item.bandeja())), 0);
}

TEST(ItemDeStatusBandeja, PaletteChangeRetintsTheIcon) {
    const QPalette original = QGuiApplication::palette();
    ItemNaBandeja item;
    item.definirImagem(olho(true));

    QPalette clara = original;
    clara.setColor(QPalette::WindowText, QColor(250, 250, 250));
    QApplication::setPalette(clara);
    EXPECT_EQ(centroDoIcone(item.bandeja()), QColor(250, 250, 250).rgba());

    QApplication::setPalette(original);
    EXPECT_EQ(centroDoIcone(item.bandeja()), original.color(QPalette::WindowText).rgba());
}

TEST(ItemDeStatusBandeja, MenuOpensAtTheCursorAndReturnsWhenClosed) {
    ItemNaBandeja item;
    QMenu menu;
    menu.addAction(QStringLiteral("Sair do Nembra"));
    bool aberto = false;
    QPoint onde;
    QTimer::singleShot(0, &menu, [&] {
        aberto = menu.isVisible();
        onde = menu.pos();
        menu.close();
    });
    item.mostrarMenu(menu);
    EXPECT_TRUE(aberto);
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(onde, QCursor::pos());
}
