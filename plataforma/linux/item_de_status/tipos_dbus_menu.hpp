// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusArgument>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The wire types of com.canonical.dbusmenu.
namespace plataforma::dbusmenu {

// (ia{sv}av): an item, its properties and its children, each child wrapped in a variant.
struct ItemDoLayout {
    int id = 0;
    QVariantMap propriedades;
    QList<ItemDoLayout> filhos;
};

// (ia{sv}): the properties of one item.
struct PropriedadesDoItem {
    int id = 0;
    QVariantMap propriedades;
};
using ListaDePropriedades = QList<PropriedadesDoItem>;

// (ias): the names of properties an item lost (back to their defaults).
struct PropriedadesRemovidas {
    int id = 0;
    QStringList nomes;
};
using ListaDeRemovidas = QList<PropriedadesRemovidas>;

// (isvu): one event of EventGroup.
struct EventoDoMenu {
    int id = 0;
    QString evento;
    QDBusVariant dados;
    uint instante = 0;
};
using ListaDeEventos = QList<EventoDoMenu>;

// Registers the types above with QtDBus; safe to call more than once.
void registrarTipos();

QDBusArgument& operator<<(QDBusArgument& arg, const ItemDoLayout& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, ItemDoLayout& item);
QDBusArgument& operator<<(QDBusArgument& arg, const PropriedadesDoItem& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, PropriedadesDoItem& item);
QDBusArgument& operator<<(QDBusArgument& arg, const PropriedadesRemovidas& item);
const QDBusArgument& operator>>(const QDBusArgument& arg, PropriedadesRemovidas& item);
QDBusArgument& operator<<(QDBusArgument& arg, const EventoDoMenu& evento);
const QDBusArgument& operator>>(const QDBusArgument& arg, EventoDoMenu& evento);

}  // namespace plataforma::dbusmenu

Q_DECLARE_METATYPE(plataforma::dbusmenu::ItemDoLayout)
Q_DECLARE_METATYPE(plataforma::dbusmenu::PropriedadesDoItem)
Q_DECLARE_METATYPE(plataforma::dbusmenu::PropriedadesRemovidas)
Q_DECLARE_METATYPE(plataforma::dbusmenu::EventoDoMenu)
