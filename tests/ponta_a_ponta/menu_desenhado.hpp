// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/ponta_a_ponta/pixels_da_tela.hpp"

// What the end-to-end tests read of a host's own drawing of the exported menu (Plasma's, waybar's):
// its box, its lines of text, and which row is which, as the exported layout orders them.
namespace menu_desenhado {

// The box of what differs clearly between two pictures inside `area`: a menu that opened, without
// the faint shadow drawn around it.
inline QRect oQueMudou(const QImage& a, const QImage& b, const QRect& area) {
    QRect caixa;
    if (a.size() != b.size()) return caixa;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (std::abs(pixels::luz(a.pixel(x, y)) - pixels::luz(b.pixel(x, y))) > 0.15) caixa |= QRect(x, y, 1, 1);
    return caixa;
}

// The lines of text drawn in `menu`, top to bottom, as the rows they span: runs of rows with ink
// on the menu's paper (separators are too faint to count); runs three rows apart or less are one
// line (the dot of an i).
inline std::vector<std::pair<int, int>> linhas(const QImage& tela, const QRect& menu) {
    const QRgb papel = pixels::corDoFundo(tela, menu);
    std::vector<std::pair<int, int>> achadas;
    for (int y = menu.top() + 2; y <= menu.bottom() - 2; ++y) {
        bool tinta = false;
        for (int x = menu.left() + 4; x <= menu.right() - 4 && !tinta; ++x)
            tinta = std::abs(pixels::luz(tela.pixel(x, y)) - pixels::luz(papel)) > 0.3;
        if (!tinta) continue;
        if (!achadas.empty() && y - achadas.back().second <= 3)
            achadas.back().second = y;
        else
            achadas.push_back({y, y});
    }
    return achadas;
}

// The item's bus name in what `gdbus` prints of the watcher's RegisteredStatusNotifierItems.
inline QString nomeDoItem(const QString& itensDoWatcher) {
    static const QRegularExpression nome(R"('(org\.kde\.StatusNotifierItem-\d+-\d+)/StatusNotifierItem')");
    return nome.match(itensDoWatcher).captured(1);
}

// The gdbus command lines that ask for them.
inline QStringList perguntaAoWatcher() {
    return {"gdbus", "call", "--session", "-d", "org.kde.StatusNotifierWatcher", "-o", "/StatusNotifierWatcher",
            "-m", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"};
}
inline QStringList perguntaAoMenu(const QString& item) {
    return {"gdbus", "call", "--session", "-d", item, "-o", "/MenuBar", "-m", "com.canonical.dbusmenu.GetLayout",
            "0", "1", "[]"};
}

// The labels of the rows a host draws as text, in order, from what `gdbus` prints of GetLayout
// (the top level only): hidden items and separators left out.
inline std::vector<std::string> rotulos(const QString& layout) {
    static const QRegularExpression item(R"(<\(\d+, \{([^}]*)\})");
    static const QRegularExpression rotulo(R"('label': <'([^']*)'>)");
    std::vector<std::string> achados;
    for (auto it = item.globalMatch(layout); it.hasNext();) {
        const QString propriedades = it.next().captured(1);
        if (propriedades.contains(u"'visible': <false>") || propriedades.contains(u"'type': <'separator'>")) continue;
        achados.push_back(rotulo.match(propriedades).captured(1).toStdString());
    }
    return achados;
}

}  // namespace menu_desenhado
