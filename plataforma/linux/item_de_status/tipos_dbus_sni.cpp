// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/tipos_dbus_sni.hpp"

#include <QDBusMetaType>

namespace plataforma::sni {

// Writes each pixel byte by byte instead of copying scan lines, because a QRgb in memory follows
// the machine's byte order and would come out as B, G, R, A on a little-endian one. A null image
// gives 0 by 0 and no bytes.
Pixmap pixmap(const QImage& imagem) {
    const QImage direta = imagem.convertToFormat(QImage::Format_ARGB32);
    Pixmap p;
    p.largura = direta.width();
    p.altura = direta.height();
    // Four bytes a pixel, so 22 by 22 takes 1936; the cast comes first so that the product is not
    // computed in int. The loops below fill exactly this many.
    p.argb.resize(static_cast<qsizetype>(p.largura) * p.altura * 4);
    char* saida = p.argb.data();
    for (int y = 0; y < direta.height(); ++y) {
        const auto* linha = reinterpret_cast<const QRgb*>(direta.constScanLine(y));
        for (int x = 0; x < direta.width(); ++x) {
            // A half-transparent red, 0x80FF0000, leaves as the bytes 80 FF 00 00.
            const QRgb c = linha[x];
            *saida++ = static_cast<char>(qAlpha(c));
            *saida++ = static_cast<char>(qRed(c));
            *saida++ = static_cast<char>(qGreen(c));
            *saida++ = static_cast<char>(qBlue(c));
        }
    }
    return p;
}

// Runs its registrations once, through the guarded initialization of a local static.
void registrarTipos() {
    static const bool feito = [] {
        qDBusRegisterMetaType<Pixmap>();
        qDBusRegisterMetaType<Pixmaps>();
        qDBusRegisterMetaType<Dica>();
        // QtDBus finds the types of properties by the names they are written with.
        qRegisterMetaType<Pixmaps>("plataforma::sni::Pixmaps");
        return true;
    }();
    (void)feito;
}

QDBusArgument& operator<<(QDBusArgument& arg, const Pixmap& p) {
    arg.beginStructure();
    arg << p.largura << p.altura << p.argb;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, Pixmap& p) {
    arg.beginStructure();
    arg >> p.largura >> p.altura >> p.argb;
    arg.endStructure();
    return arg;
}

// The pixmap list is marshalled element by element through the Pixmap operator above; the field
// order here makes the signature and must match the reader's.
QDBusArgument& operator<<(QDBusArgument& arg, const Dica& d) {
    arg.beginStructure();
    arg << d.nomeDoIcone << d.pixmaps << d.titulo << d.texto;
    arg.endStructure();
    return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, Dica& d) {
    arg.beginStructure();
    arg >> d.nomeDoIcone >> d.pixmaps >> d.titulo >> d.texto;
    arg.endStructure();
    return arg;
}

}  // namespace plataforma::sni
