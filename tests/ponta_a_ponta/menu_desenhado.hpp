// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <QStringList>
#include <QString>
#include <cmath>
#include <functional>
#include <optional>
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

// The same, leaving out what changed inside the boxes `fora` (the menu whose row the pointer
// chose, the pointer itself): a submenu that opened, wherever the host put it.
inline QRect oQueMudouFora(const QImage& a, const QImage& b, const QRect& area, const std::vector<QRect>& fora) {
    QRect caixa;
    if (a.size() != b.size()) return caixa;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (std::abs(pixels::luz(a.pixel(x, y)) - pixels::luz(b.pixel(x, y))) <= 0.15) continue;
            bool dentro = false;
            for (const QRect& r : fora) dentro = dentro || r.contains(x, y);
            if (!dentro) caixa |= QRect(x, y, 1, 1);
        }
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

// The open submenu of two rows, as a person moves through it with the keyboard: two Ups take the
// choice to one row, then the other, wherever it was, so what changes between the two pictures
// spans both rows; the lines drawn there. A submenu of one row changes nothing, and shows no
// line. `telaParada` takes a settled picture, `tecla` presses a key.
struct SubmenuLido {
    QImage tela;
    QRect caixa;
    std::vector<std::pair<int, int>> linhas;
    std::string descricao() const {
        std::string d = "lines";
        for (const auto& [de, ate] : linhas) d += " " + std::to_string(de) + "-" + std::to_string(ate);
        return d + " in " + std::to_string(caixa.width()) + "x" + std::to_string(caixa.height()) + "+" +
               std::to_string(caixa.x()) + "+" + std::to_string(caixa.y());
    }
};
inline SubmenuLido lerSubmenu(const std::function<QImage()>& telaParada,
                              const std::function<bool(const QString&)>& tecla) {
    SubmenuLido lido;
    if (!tecla(QStringLiteral("Up"))) return lido;
    const QImage antes = telaParada();
    if (!tecla(QStringLiteral("Up"))) return lido;
    lido.tela = telaParada();
    lido.caixa = oQueMudou(antes, lido.tela, lido.tela.rect());
    if (!lido.caixa.isEmpty()) lido.linhas = linhas(lido.tela, lido.caixa);
    return lido;
}

// The item's bus name in what `gdbus` prints of the watcher's RegisteredStatusNotifierItems.
inline QString nomeDoItem(const QString& itensDoWatcher) {
    static const QRegularExpression nome(R"('(org\.kde\.StatusNotifierItem-\d+-\d+)/StatusNotifierItem')");
    return nome.match(itensDoWatcher).captured(1);
}

// The gdbus command lines that ask for them: the watcher's items, and the rows of the item's
// menu `id` (its top level).
inline QStringList perguntaAoWatcher() {
    return {"gdbus", "call", "--session", "-d", "org.kde.StatusNotifierWatcher", "-o", "/StatusNotifierWatcher",
            "-m", "org.freedesktop.DBus.Properties.Get", "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems"};
}
inline QStringList perguntaAoMenu(const QString& item, int id = 0) {
    return {"gdbus", "call", "--session", "-d", item, "-o", "/MenuBar", "-m", "com.canonical.dbusmenu.GetLayout",
            QString::number(id), "1", "[]"};
}

// A row a host draws as text: its item's id, label, and whether it can be chosen.
struct Linha {
    int id = 0;
    std::string rotulo;
    bool ativo = true;
};

// The rows of what `gdbus` prints of GetLayout (the top level only), in order: hidden items and
// separators left out.
inline std::vector<Linha> linhasDoLayout(const QString& layout) {
    static const QRegularExpression item(R"(<\((\d+), \{([^}]*)\})");
    static const QRegularExpression rotulo(R"('label': <'([^']*)'>)");
    std::vector<Linha> achadas;
    for (auto it = item.globalMatch(layout); it.hasNext();) {
        const auto achado = it.next();
        const QString propriedades = achado.captured(2);
        if (propriedades.contains(u"'visible': <false>") || propriedades.contains(u"'type': <'separator'>")) continue;
        achadas.push_back({achado.captured(1).toInt(), rotulo.match(propriedades).captured(1).toStdString(),
                           !propriedades.contains(u"'enabled': <false>")});
    }
    return achadas;
}

// The labels of those rows.
inline std::vector<std::string> rotulos(const QString& layout) {
    std::vector<std::string> achados;
    for (const Linha& l : linhasDoLayout(layout)) achados.push_back(l.rotulo);
    return achados;
}

// The way to a submenu with the keyboard, as a person takes it in a host's drawing of the
// exported menu: `teclas` from the open menu, where nothing is chosen yet, to the row of the
// submenu `id` (the rows that can be chosen, each level opened with Right, which chooses its
// first row); Right then opens it. `perguntar` runs a gdbus command line (perguntaAoMenu).
struct Caminho {
    QStringList teclas;
    int id = -1;
};
inline std::optional<Caminho> caminhoAte(const std::function<std::optional<QString>(const QStringList&)>& perguntar,
                                         const QString& item, const std::vector<std::string>& rotulosAte) {
    Caminho caminho;
    int id = 0;
    for (std::size_t nivel = 0; nivel < rotulosAte.size(); ++nivel) {
        const auto layout = perguntar(perguntaAoMenu(item, id));
        if (!layout) return std::nullopt;
        int passos = nivel == 0 ? 1 : 0;
        bool achado = false;
        for (const Linha& l : linhasDoLayout(*layout)) {
            if (!l.ativo) continue;
            if (l.rotulo == rotulosAte[nivel]) {
                achado = true;
                id = l.id;
                break;
            }
            ++passos;
        }
        if (!achado) return std::nullopt;
        if (nivel > 0) caminho.teclas << QStringLiteral("Right");
        for (int i = 0; i < passos; ++i) caminho.teclas << QStringLiteral("Down");
    }
    caminho.id = id;
    return caminho;
}

// What a host asked of the menu's item `id`, from dbus-monitor's text of the session bus: the
// names of the com.canonical.dbusmenu calls that name it (AboutToShow, GetLayout, "Event opened",
// AboutToShowGroup, GetGroupProperties), in order.
inline std::vector<std::string> pedidosAo(const QString& monitor, int id) {
    std::vector<std::string> pedidos;
    static const QRegularExpression bloco(
        R"(^method call [^\n]*interface=com\.canonical\.dbusmenu; member=(\w+)\n((?:   [^\n]*\n)*))",
        QRegularExpression::MultilineOption);
    static const QRegularExpression primeiro(R"re(^\s+int32 (-?\d+)\n(?:\s+string "(\w+)")?)re");
    static const QRegularExpression numero(R"(int32 (-?\d+))");
    for (auto it = bloco.globalMatch(monitor); it.hasNext();) {
        const auto achado = it.next();
        const QString metodo = achado.captured(1), argumentos = achado.captured(2);
        bool nomeia = false;
        QString nome = metodo;
        if (metodo == u"AboutToShowGroup" || metodo == u"GetGroupProperties" || metodo == u"EventGroup") {
            // Their ids come first, as an array.
            const QString ids = argumentos.section(u']', 0, 0);
            for (auto n = numero.globalMatch(ids); n.hasNext() && !nomeia;) nomeia = n.next().captured(1).toInt() == id;
        } else {
            const auto a = primeiro.match(argumentos);
            nomeia = a.hasMatch() && a.captured(1).toInt() == id;
            if (metodo == u"Event" && a.hasMatch()) nome += u' ' + a.captured(2);
        }
        if (nomeia) pedidos.push_back(nome.toStdString());
    }
    return pedidos;
}

}  // namespace menu_desenhado
