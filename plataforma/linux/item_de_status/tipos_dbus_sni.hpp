// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

// The wire types of org.kde.StatusNotifierItem.
namespace plataforma::sni {

// (iiay): one bitmap, ARGB32 without premultiplication, each pixel in network byte order.
struct Pixmap {
    int largura = 0;
    int altura = 0;
    QByteArray argb;

    bool operator==(const Pixmap&) const = default;
};
using Pixmaps = QList<Pixmap>;

// (sa(iiay)ss): the tooltip.
struct Dica {
    QString nomeDoIcone;
    Pixmaps pixmaps;
    QString titulo;
    QString texto;

    bool operator==(const Dica&) const = default;
};

// Any image, converted to the wire's layout.
Pixmap pixmap(const QImage& imagem);

// Registers the types above with QtDBus; safe to call more than once.
void registrarTipos();

QDBusArgument& operator<<(QDBusArgument& arg, const Pixmap& p);
const QDBusArgument& operator>>(const QDBusArgument& arg, Pixmap& p);
QDBusArgument& operator<<(QDBusArgument& arg, const Dica& d);
const QDBusArgument& operator>>(const QDBusArgument& arg, Dica& d);

}  // namespace plataforma::sni

Q_DECLARE_METATYPE(plataforma::sni::Pixmap)
Q_DECLARE_METATYPE(plataforma::sni::Dica)
