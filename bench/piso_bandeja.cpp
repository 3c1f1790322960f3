// SPDX-License-Identifier: GPL-3.0-or-later
// The floor the bundle is measured against: the least a Qt tray app doing the same job holds.
// One QSystemTrayIcon with a small menu; a click asks the desktop portal to inhibit idle and
// suspend with the same blocking call a first version would make.
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QVariantMap>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QPixmap desenho(22, 22);
    desenho.fill(Qt::transparent);
    {
        QPainter p(&desenho);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::black);
        p.drawEllipse(QRectF(4, 7, 14, 8));
    }
    QSystemTrayIcon icone{QIcon(desenho)};
    QMenu menu;
    menu.addAction(QStringLiteral("Ligar"));
    menu.addAction(QStringLiteral("Sair"), &app, &QApplication::quit);
    icone.setContextMenu(&menu);
    QObject::connect(&icone, &QSystemTrayIcon::activated, [] {
        QDBusMessage chamada = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.freedesktop.portal.Inhibit"), QStringLiteral("Inhibit"));
        chamada << QString() << 12u << QVariantMap{{QStringLiteral("reason"), QStringLiteral("piso")}};
        QDBusConnection::sessionBus().call(chamada, QDBus::Block, 1000);
    });
    icone.show();
    return app.exec();
}
