// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/lugar_do_menu.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>

#include "plataforma/linux/paineis_x11.hpp"

namespace plataforma {

namespace {

int limitar(int valor, int menor, int maior) { return maior < menor ? menor : std::clamp(valor, menor, maior); }

// Kept inside `area`; when it is larger, its top left corner is.
QPoint dentro(QPoint canto, QSize tamanho, QRect area) {
    return {limitar(canto.x(), area.left(), area.right() + 1 - tamanho.width()),
            limitar(canto.y(), area.top(), area.bottom() + 1 - tamanho.height())};
}

}  // namespace

QPoint lugarDoMenu(QSize tamanho, QPoint ponto, QRect tela, QRect areaLivre, QRect icone) {
    if (areaLivre.isEmpty()) areaLivre = tela;
    const int w = tamanho.width();
    const int h = tamanho.height();

    if (!areaLivre.contains(ponto)) {
        // On a panel: the panel lies between the free area and the screen's edge.
        if (ponto.y() > areaLivre.bottom()) return dentro({ponto.x(), areaLivre.bottom() + 1 - h}, tamanho, areaLivre);
        if (ponto.y() < areaLivre.top()) return dentro({ponto.x(), areaLivre.top()}, tamanho, areaLivre);
        if (ponto.x() < areaLivre.left()) return dentro({areaLivre.left(), ponto.y()}, tamanho, areaLivre);
        return dentro({areaLivre.right() + 1 - w, ponto.y()}, tamanho, areaLivre);
    }

    if (!icone.isEmpty()) {
        // The panel holding the icon runs along the screen edge nearest to it.
        const QPoint c = icone.center();
        const int acima = c.y() - tela.top();
        const int abaixo = tela.bottom() - c.y();
        const int esquerda = c.x() - tela.left();
        const int direita = tela.right() - c.x();
        const int menor = std::min({acima, abaixo, esquerda, direita});
        QPoint canto;
        if (menor == acima)
            canto = {icone.left(), icone.bottom() + 1};
        else if (menor == abaixo)
            canto = {icone.left(), icone.top() - h};
        else if (menor == esquerda)
            canto = {icone.right() + 1, icone.top()};
        else
            canto = {icone.left() - w, icone.top()};
        return dentro(canto, tamanho, areaLivre);
    }

    // Flipped to the other side of the point where it fits there; else as far as it must.
    QPoint canto = ponto;
    if (canto.x() + w > areaLivre.right() + 1 && ponto.x() - w >= areaLivre.left()) canto.rx() = ponto.x() - w;
    if (canto.y() + h > areaLivre.bottom() + 1 && ponto.y() - h >= areaLivre.top()) canto.ry() = ponto.y() - h;
    return dentro(canto, tamanho, areaLivre);
}

QPoint lugarDoMenuNaTela(QSize tamanho, QPoint ponto, QRect icone) {
    QScreen* tela = QGuiApplication::screenAt(icone.isEmpty() ? ponto : icone.center());
    if (!tela) tela = QGuiApplication::primaryScreen();
    if (!tela) return ponto;
    QRect livre = tela->availableGeometry();
    if (livre == tela->geometry()) {
        // No work area from a window manager: the panels' own reservations say where they are.
        if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
            const auto raiz = xcb_setup_roots_iterator(xcb_get_setup(x11->connection()));
            if (raiz.rem > 0)
                livre = areaSemPaineis(tela->geometry(), tela->virtualSize(),
                                       reservasX11(x11->connection(), raiz.data->root));
        }
    }
    return lugarDoMenu(tamanho, ponto, tela->geometry(), livre, icone);
}

}  // namespace plataforma
