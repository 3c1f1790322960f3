#include "app/menu/menu.hpp"

#include <QApplication>
#include <QShortcut>

#include "app/controller/app_delegate.hpp"

namespace lumora::Menu {

namespace {

// Never shown; it gives the open menu the quit shortcut. A hidden action's own shortcut is
// inert in Qt, so a shortcut on the menu itself triggers it.
void adicionarSairEscondido(QMenu& menu, const Localizacao& textos) {
    QAction* sair = menu.addAction(QString::fromStdString(textos.texto("Sair do Nembra")));
    sair->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    sair->setVisible(false);
    QObject::connect(sair, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    auto* atalho = new QShortcut(sair->shortcut(), &menu);
    atalho->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(atalho, &QShortcut::activated, sair, &QAction::trigger);
}

}  // namespace

std::unique_ptr<QMenu> montar(AppDelegate& app) {
    auto menu = std::make_unique<QMenu>();
    adicionarSairEscondido(*menu, app.textos());
    return menu;
}

}  // namespace lumora::Menu
