// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/tipos_dbus_menu.hpp"

#include <QDBusMetaType>

namespace plataforma::dbusmenu {

// The work sits in the initializer of a function-local static, which the language runs exactly
// once even when threads race here, so a repeated call only passes the guard.
void registrarTipos() {
    static const bool feito = [] {
        qDBusRegisterMetaType<ItemDoLayout>();
        qDBusRegisterMetaType<PropriedadesDoItem>();
        qDBusRegisterMetaType<ListaDePropriedades>();
        qDBusRegisterMetaType<PropriedadesRemovidas>();
        qDBusRegisterMetaType<ListaDeRemovidas>();
        qDBusRegisterMetaType<EventoDoMenu>();
        qDBusRegisterMetaType<ListaDeEventos>();
        // QtDBus finds the types of slots and signals by the names they are written with.
        qRegisterMetaType<ListaDePropriedades>("plataforma::dbusmenu::ListaDePropriedades");
        qRegisterMetaType<ListaDeRemovidas>("plataforma::dbusmenu::ListaDeRemovidas");
        qRegisterMetaType<ListaDeEventos>("plataforma::dbusmenu::ListaDeEventos");
        return true;
    }();
    (void)feito;
}

// Writes the whole subtree: marshalling the variant around a child comes back to this operator for
// that child's own children. The variant is what allows the nesting, since a D-Bus signature
// cannot refer to itself.
QDBusArgument& operator<<(QDBusArgument& arg, const ItemDoLayout& item) {
    arg.beginStructure();
    arg << item.id << item.propriedades;
    // The element type is given up front so that an item without children still goes out as an
    // empty array of variants, with its signature intact.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const ItemDoLayout& filho : item.filhos) arg << QDBusVariant(QVariant::fromValue(filho));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, ItemDoLayout& item) {
    // Children are appended below, so an object that is being reused has to be emptied first or it
    // would keep its old ones.
    item = {};
    arg.beginStructure();
    arg >> item.id >> item.propriedades;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant embrulho;
        arg >> embrulho;
        ItemDoLayout filho;
        const QVariant v = embrulho.variant();
        // A structure that came over the bus sits in the variant still undecoded, as a
        // QDBusArgument, and is read by recursion; a variant filled in this process can hold the
        // finished item. With anything else `filho` keeps its defaults (id 0) and is appended all
        // the same, so the child count matches the array's.
        if (v.canConvert<QDBusArgument>()) {
            qvariant_cast<QDBusArgument>(v) >> filho;
        } else if (v.canConvert<ItemDoLayout>()) {
            filho = v.value<ItemDoLayout>();
        }
        item.filhos.append(filho);
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const PropriedadesDoItem& item) {
    arg.beginStructure();
    arg << item.id << item.propriedades;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PropriedadesDoItem& item) {
    arg.beginStructure();
    // Both fields are replaced by what is read, so no reset is needed here.
    arg >> item.id >> item.propriedades;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const PropriedadesRemovidas& item) {
    arg.beginStructure();
    arg << item.id << item.nomes;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, PropriedadesRemovidas& item) {
    arg.beginStructure();
    arg >> item.id >> item.nomes;
    arg.endStructure();
    return arg;
}

// The order of the fields is the signature (isvu) itself: `dados` is a QDBusVariant and therefore
// travels as a variant, whatever type it holds. The reader below must take them in the same order.
QDBusArgument& operator<<(QDBusArgument& arg, const EventoDoMenu& evento) {
    arg.beginStructure();
    arg << evento.id << evento.evento << evento.dados << evento.instante;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, EventoDoMenu& evento) {
    arg.beginStructure();
    arg >> evento.id >> evento.evento >> evento.dados >> evento.instante;
    arg.endStructure();
    return arg;
}

}  // namespace plataforma::dbusmenu
