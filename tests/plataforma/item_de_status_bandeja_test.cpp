// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPalette>
#include <QSystemTrayIcon>
#include <QPointer>
#include <QTimer>
#include <vector>

#include "app/status/icones_da_barra.hpp"
#include "plataforma/linux/item_de_status/item_de_status_bandeja.hpp"
#include "tests/support/laco_de_eventos.hpp"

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

// Reads pixel (16, 16), the middle of a 32 by 32 image, where the open eye has its pupil. The
// conversion to plain ARGB makes the value comparable with QColor::rgba().
QRgb centroDoIcone(const QSystemTrayIcon& bandeja) {
    return bandeja.icon().pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32).pixel(16, 16);
}

}  // namespace

TEST(ItemDeStatusBandeja, TrayActivationsBecomeClicks) {
    ItemNaBandeja item;
    // Clicks before anyone listens are dropped, not kept for the first listener.
    emit item.bandeja().activated(QSystemTrayIcon::Trigger);
    emit item.bandeja().activated(QSystemTrayIcon::Context);
    std::vector<std::optional<CliqueNoItem>> cliques;
    // Each entry is one click delivered: nullopt is the plain activation, a value names the
    // button. Nothing was recorded for the two activations above, since they came before this
    // call.
    item.aoClicar([&](std::optional<CliqueNoItem> c) { cliques.push_back(c); });
    EXPECT_TRUE(cliques.empty());

    struct Caso {
        QSystemTrayIcon::ActivationReason motivo;
        // An empty list means no click at all, while a list holding nullopt means one plain click.
        // The two must not be confused.
        std::vector<std::optional<CliqueNoItem>> esperado;
    };
    const Caso casos[] = {
        {QSystemTrayIcon::Trigger, {std::nullopt}},
        {QSystemTrayIcon::Context, {CliqueNoItem{CliqueNoItem::Botao::direito, false}}},
        {QSystemTrayIcon::MiddleClick, {}},  // a middle click does nothing
        {QSystemTrayIcon::DoubleClick, {std::nullopt}},
        {QSystemTrayIcon::Unknown, {}},
    };
    // The list is emptied before each reason, so a case sees its own clicks and not those of the
    // case before.
    for (const auto& c : casos) {
        cliques.clear();
        emit item.bandeja().activated(c.motivo);
        EXPECT_EQ(cliques, c.esperado) << "reason " << c.motivo;
    }
}

TEST(ItemDeStatusBandeja, TooltipJoinsTitleAndStatusSentence) {
    struct Caso {
        QString titulo, texto, descricao, dica;
    };
    // The title loses its leading space and is joined to the sentence with a dash; if one of the
    // two is empty, the other stands alone. The description is used when both are empty, as in the
    // fourth row.
    const Caso casos[] = {
        {" 12min", "Faltam 12 min", "Nembra: acordado", "12min — Faltam 12 min"},
        {"", "Dormindo normalmente", "Nembra: normal", "Dormindo normalmente"},
        {" 1min", "", "Nembra: acordado", "1min"},
        {"", "", "Nembra: normal", "Nembra: normal"},
        {"", "", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(plataforma::ItemDeStatusBandeja::dica(c.titulo, c.texto, c.descricao), c.dica) << c.dica.toStdString();

    // The same rule reached through the setters, which may come one at a time: each leaves the
    // tooltip matching all that was set so far.
    ItemNaBandeja item;
    item.definirImagem(olho(true, QStringLiteral("Nembra: acordado")));
    EXPECT_EQ(item.bandeja().toolTip(), QStringLiteral("Nembra: acordado"));
    item.definirTitulo(QStringLiteral(" 12min"));
    item.definirTextoDoEstado(QStringLiteral("Faltam 12 min"));
    EXPECT_EQ(item.bandeja().toolTip(), QStringLiteral("12min — Faltam 12 min"));
    // A null title takes its part out of the tooltip again, and the dash with it.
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
    for (int t : {16, 22, 24, 32, 48, 64}) EXPECT_TRUE(tamanhos.contains(QSize(t, t))) << t;
    // Drawn at whatever size the tray gives, as large as fits; a wide slot keeps the eye's shape.
    for (const QSize t : {QSize(16, 16), QSize(22, 22), QSize(27, 27), QSize(48, 48), QSize(60, 20)}) {
        // A pixmap may come back smaller than asked for. It must fit inside the slot and touch it
        // in width or height: for 60 by 20, a drawing 20 high passes however narrow it is, and one
        // of 15 by 15 fails.
        const QPixmap p = primeiro.pixmap(t);
        EXPECT_TRUE(QRect(QPoint(), t).contains(p.rect()) && (p.width() == t.width() || p.height() == t.height()))
            << t.width() << "x" << t.height() << " drawn " << p.width() << "x" << p.height();
    }
    EXPECT_EQ(centroDoIcone(item.bandeja()), QGuiApplication::palette().color(QPalette::WindowText).rgba());

    // This is a newly made image equal to the last one, not the same object. An unchanged cache
    // key shows that equal content does not replace the icon.
    item.definirImagem(olho(true));
    EXPECT_EQ(item.bandeja().icon().cacheKey(), primeiro.cacheKey());

    item.definirImagem(olho(false));
    // Kept for the loop below, which expects this very icon back at each closing and not just one
    // that looks the same.
    const QIcon fechado = item.bandeja().icon();
    EXPECT_NE(fechado.cacheKey(), primeiro.cacheKey());
    // No pupil: at most the contour of the lid, never the tint.
    EXPECT_NE(centroDoIcone(item.bandeja()), QGuiApplication::palette().color(QPalette::WindowText).rgba());

    // The eye opening and closing again and again draws nothing anew: the same icons come back.
    for (int i = 0; i < 3; ++i) {
        item.definirImagem(olho(true));
        EXPECT_EQ(item.bandeja().icon().cacheKey(), primeiro.cacheKey());
        item.definirImagem(olho(false));
        EXPECT_EQ(item.bandeja().icon().cacheKey(), fechado.cacheKey());
    }
}

TEST(ItemDeStatusBandeja, PaletteChangeRetintsTheIcon) {
    // The palette belongs to the whole application, so it is saved here and set again below.
    // Setting it back is also the second check: the tint must follow in both directions.
    const QPalette original = QGuiApplication::palette();
    ItemNaBandeja item;
    item.definirImagem(olho(true));

    QPalette clara = original;
    clara.setColor(QPalette::WindowText, QColor(250, 250, 250));
    QApplication::setPalette(clara);
    // No events are processed between the palette change and this check, so the icon must already
    // be retinted when setPalette returns.
    EXPECT_EQ(centroDoIcone(item.bandeja()), QColor(250, 250, 250).rgba());

    QApplication::setPalette(original);
    EXPECT_EQ(centroDoIcone(item.bandeja()), original.color(QPalette::WindowText).rgba());
}

TEST(ItemDeStatusBandeja, OneMenuAtATimeOpenedWithoutALoopOfItsOwnAndGoneOnceClosed) {
    ItemNaBandeja item;
    int construidos = 0;
    // The counter tells a menu that was built from a request that was ignored.
    const auto montar = [&] {
        ++construidos;
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Sair do Nembra"));
        return menu;
    };
    item.mostrarMenu(montar);  // returns at once: the menu is open
    ASSERT_TRUE(item.menuAberto());
    // The pointer turns null when the menu is destroyed, which is how the test later sees that the
    // menu is gone and not just hidden.
    QPointer<QMenu> menu = item.menuAtual();
    EXPECT_TRUE(menu->isVisible());
    // Requests made while the menu is open must neither call the builder nor replace the menu, so
    // the count stays at 1 and menuAtual() still returns the first one.
    for (int i = 0; i < 50; ++i) item.mostrarMenu(montar);
    EXPECT_EQ(construidos, 1);
    EXPECT_EQ(item.menuAtual(), menu.data());

    menu->close();
    // Closing hides the menu, but its destruction is waited for with the event loop running. Once
    // it is gone, the next request builds a second menu.
    EXPECT_TRUE(esperarAte([&] { return menu.isNull(); }));
    EXPECT_FALSE(item.menuAberto());
    item.mostrarMenu(montar);
    EXPECT_EQ(construidos, 2);
    EXPECT_TRUE(item.menuAberto());
}

TEST(ItemDeStatusBandeja, TheBadgeGoesIntoTheIconAndOutAgain) {
    ItemNaBandeja item;
    item.definirImagem(olho(true));
    // The icon without a badge, kept to compare with twice: it must differ once the badge is set,
    // and be equal pixel for pixel once it is removed.
    const QImage sem = item.bandeja().icon().pixmap(QSize(32, 32)).toImage();
    item.definirSelo(QStringLiteral("30"));
    const QImage com = item.bandeja().icon().pixmap(QSize(32, 32)).toImage();
    EXPECT_NE(com, sem);
    // The text goes beneath the eye, where the eye alone leaves the icon clear.
    const QRgb tinta = QGuiApplication::palette().color(QPalette::WindowText).rgba();
    int letras = 0;
    // Rows 27 to 31 are the strip for the text, 5 by 32 or 160 pixels. Each must be fully
    // transparent without the badge, so whatever shows there with it comes from the badge.
    for (int y = 27; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            EXPECT_EQ(qAlpha(sem.pixel(x, y)), 0) << x << "," << y;
            // Adds 1 for a pixel in exactly the text colour. Softened edge pixels do not count,
            // hence the low threshold of more than 8.
            letras += com.convertToFormat(QImage::Format_ARGB32).pixel(x, y) == tinta;
        }
    EXPECT_GT(letras, 8);
    item.definirSelo(QString());
    EXPECT_EQ(item.bandeja().icon().pixmap(QSize(32, 32)).toImage(), sem);
}
