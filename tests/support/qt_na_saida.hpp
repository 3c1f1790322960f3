// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDebug>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <ostream>

// Readable failure messages for Qt values in GoogleTest.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

inline void PrintTo(const QVariant& valor, std::ostream* os) {
    QString texto;
    // The temporary QDebug is destroyed at the end of this statement, which flushes its output, so
    // texto is complete when read below.
    QDebug(&texto).nospace() << valor;
    *os << texto.toStdString();
}

inline void PrintTo(const QVariantMap& mapa, std::ostream* os) {
    *os << '{';
    for (auto it = mapa.constBegin(); it != mapa.constEnd(); ++it) {
        // Separates entries without a trailing comma; an empty map prints as {}.
        if (it != mapa.constBegin()) *os << ", ";
        *os << it.key().toStdString() << ": ";
        PrintTo(it.value(), os);
    }
    *os << '}';
}
