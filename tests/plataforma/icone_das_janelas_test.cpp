// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPixmap>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>

#include "plataforma/icone_das_janelas.hpp"

namespace {

// Two icons made from the same colour still have different cache keys, so the tests can tell by
// key which icon object a window was given and whether it was built again.
QIcon icone(QColor cor) {
    QPixmap p(32, 32);
    p.fill(cor);
    return QIcon(p);
}

// What the window system is given for the window: its own icon, or the application's.
qint64 iconeDaJanela(QWidget& janela) {
    // A widget has no window handle until its native window is created, so call this after show().
    // A missing handle and a null icon both give 0.
    const QIcon i = janela.windowHandle() ? janela.windowHandle()->icon() : QIcon();
    return i.isNull() ? 0 : i.cacheKey();
}

}  // namespace

TEST(IconeDasJanelas, FramedWindowsGetItAsTheyShowAndNoOtherWindowDoes) {
    // The icon is shared by the whole process, so the one in force is kept and put back at the
    // end. The checks between are EXPECTs, which do not return early, so the last line is still
    // reached when one fails.
    const QIcon antes = plataforma::IconeDasJanelas::atual();
    const QIcon doApp = icone(Qt::red);
    plataforma::IconeDasJanelas::definir(doApp);
    EXPECT_EQ(plataforma::IconeDasJanelas::atual().cacheKey(), doApp.cacheKey());
    // Qt's application-wide icon would go into every window it creates.
    EXPECT_TRUE(QGuiApplication::windowIcon().isNull());

    const QIcon proprio = icone(Qt::blue);
    struct Caso {
        const char* nome;
        // A factory rather than a widget: each window is then created inside the loop, after the
        // icon was set, and is destroyed before the next case starts.
        std::function<std::unique_ptr<QWidget>()> criar;
        // The cache key the window must carry, or 0 when it must carry no icon.
        qint64 esperado;
    };
    const Caso casos[] = {
        {"window", [] { return std::make_unique<QWidget>(); }, doApp.cacheKey()},
        {"dialog", [] { return std::make_unique<QDialog>(); }, doApp.cacheKey()},
        {"tool window", [] { return std::make_unique<QWidget>(nullptr, Qt::Tool); }, doApp.cacheKey()},
        {"window with an icon of its own",
         [&] {
             auto w = std::make_unique<QWidget>();
             w->setWindowIcon(proprio);
             return w;
         },
         proprio.cacheKey()},
        {"menu", [] { return std::make_unique<QMenu>(); }, 0},
        {"tooltip", [] { return std::make_unique<QWidget>(nullptr, Qt::ToolTip); }, 0},
        // As the tray icon's window is made: embedded by the tray, never framed.
        {"window kept from the manager",
         [] {
             return std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint |
                                                           Qt::BypassWindowManagerHint);
         },
         0},
    };
    for (const auto& c : casos) {
        auto janela = c.criar();
        janela->resize(40, 40);
        janela->show();
        EXPECT_EQ(iconeDaJanela(*janela), c.esperado) << c.nome;
        janela->hide();
        janela->show();  // shown again: the same
        EXPECT_EQ(iconeDaJanela(*janela), c.esperado) << c.nome;
    }
    plataforma::IconeDasJanelas::definir(antes);
}

TEST(IconeDasJanelas, MadeOnceAndOnlyWhenAWindowOrAViewNeedsIt) {
    const QIcon antes = plataforma::IconeDasJanelas::atual();
    int feitos = 0;
    // Counts how often the icon is built. The function holds a reference to a local, so it must
    // not be called once the test has returned.
    plataforma::IconeDasJanelas::definir([&feitos] {
        ++feitos;
        return icone(Qt::green);
    });
    {
        // The menu lives in a block of its own: the count is checked after it was shown and
        // destroyed, and before another window exists.
        QMenu menu;
        menu.show();
    }
    EXPECT_EQ(feitos, 0);
    QWidget janela;
    janela.show();
    // Showing the window built the icon. The calls to atual() that follow must return that same
    // one, so the count is still 1 after them.
    EXPECT_EQ(feitos, 1);
    EXPECT_FALSE(plataforma::IconeDasJanelas::atual().isNull());
    EXPECT_EQ(iconeDaJanela(janela), plataforma::IconeDasJanelas::atual().cacheKey());
    EXPECT_EQ(feitos, 1);
    plataforma::IconeDasJanelas::definir(antes);
}
