// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/lugar_do_menu.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cmath>

#include "plataforma/linux/item_de_status/paineis_x11.hpp"

namespace plataforma {

namespace {

int limitar(int valor, int menor, int maior) { return maior < menor ? menor : std::clamp(valor, menor, maior); }

// Kept inside `area`; when it is larger, its top left corner is.
QPoint dentro(QPoint canto, QSize tamanho, QRect area) {
    return {limitar(canto.x(), area.left(), area.right() + 1 - tamanho.width()),
            limitar(canto.y(), area.top(), area.bottom() + 1 - tamanho.height())};
}

}  // namespace

QPoint lugarDoMenu(QSize tamanho, QPoint ponto, QRect tela, QRect areaLivre, QRect icone, QRect painel) {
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

    // Beside this, along the panel: the icon's near corner, else the point.
    const QPoint junto = icone.isEmpty() ? ponto : icone.topLeft();
    // The menu beyond a strip along one screen edge, in what is left of the free area there.
    const auto alemDaFaixa = [&](QRect faixa) {
        const QPoint c = faixa.center();
        const bool deitada = faixa.width() >= faixa.height();
        QRect resto = areaLivre;
        QPoint canto;
        if (deitada && c.y() - tela.top() <= tela.bottom() - c.y()) {
            resto.setTop(std::max(resto.top(), faixa.bottom() + 1));
            canto = {junto.x(), faixa.bottom() + 1};
        } else if (deitada) {
            resto.setBottom(std::min(resto.bottom(), faixa.top() - 1));
            canto = {junto.x(), faixa.top() - h};
        } else if (c.x() - tela.left() <= tela.right() - c.x()) {
            resto.setLeft(std::max(resto.left(), faixa.right() + 1));
            canto = {faixa.right() + 1, junto.y()};
        } else {
            resto.setRight(std::min(resto.right(), faixa.left() - 1));
            canto = {faixa.left() - w, junto.y()};
        }
        return dentro(canto, tamanho, resto.isEmpty() ? areaLivre : resto);
    };

    if (!painel.isEmpty()) return alemDaFaixa(painel);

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

    {
        // A bar nobody told us of: along the edge nearest the point, when the point is close to
        // it; bars along the top or bottom first, as most are (a click in a corner is on one).
        const int acima = ponto.y() - tela.top();
        const int abaixo = tela.bottom() - ponto.y();
        const int esquerda = ponto.x() - tela.left();
        const int direita = tela.right() - ponto.x();
        const int vertical = std::min(acima, abaixo);
        const int lateral = std::min(esquerda, direita);
        if (vertical < alcanceDaBarra || lateral < alcanceDaBarra) {
            const bool deitada = vertical < alcanceDaBarra;
            const int menor = deitada ? vertical : lateral;
            const int grossura = 2 * menor + 2;
            QRect faixa;
            if (deitada && menor == acima)
                faixa = QRect(tela.left(), tela.top(), tela.width(), grossura);
            else if (deitada)
                faixa = QRect(tela.left(), tela.bottom() + 1 - grossura, tela.width(), grossura);
            else if (menor == esquerda)
                faixa = QRect(tela.left(), tela.top(), grossura, tela.height());
            else
                faixa = QRect(tela.right() + 1 - grossura, tela.top(), grossura, tela.height());
            return alemDaFaixa(faixa);
        }
    }

    // Flipped to the other side of the point where it fits there; else as far as it must.
    QPoint canto = ponto;
    if (canto.x() + w > areaLivre.right() + 1 && ponto.x() - w >= areaLivre.left()) canto.rx() = ponto.x() - w;
    if (canto.y() + h > areaLivre.bottom() + 1 && ponto.y() - h >= areaLivre.top()) canto.ry() = ponto.y() - h;
    return dentro(canto, tamanho, areaLivre);
}

QPoint doDispositivo(QPoint ponto, const std::vector<EscalaDaTela>& telas) {
    for (const EscalaDaTela& t : telas) {
        const double r = t.pixelsPorPonto > 0 ? t.pixelsPorPonto : 1;
        const QRect noDispositivo(t.geometria.topLeft(), t.geometria.size() * r);
        if (!noDispositivo.contains(ponto)) continue;
        // The point of Qt's that holds this device pixel.
        const QPointF dentro = QPointF(ponto - t.geometria.topLeft()) / r;
        return t.geometria.topLeft() + QPoint(static_cast<int>(std::floor(dentro.x())), static_cast<int>(std::floor(dentro.y())));
    }
    return ponto;
}

QRect doDispositivo(QRect area, const std::vector<EscalaDaTela>& telas) {
    if (area.isEmpty()) return area;
    return QRect(doDispositivo(area.topLeft(), telas), doDispositivo(area.bottomRight() + QPoint(1, 1), telas) - QPoint(1, 1));
}

QPoint paraODispositivo(QPoint ponto, const std::vector<EscalaDaTela>& telas) {
    for (const EscalaDaTela& t : telas) {
        if (!t.geometria.contains(ponto)) continue;
        const double r = t.pixelsPorPonto > 0 ? t.pixelsPorPonto : 1;
        return t.geometria.topLeft() + (QPointF(ponto - t.geometria.topLeft()) * r).toPoint();
    }
    return ponto;
}

std::vector<EscalaDaTela> escalasDasTelas() {
    std::vector<EscalaDaTela> telas;
    for (QScreen* s : QGuiApplication::screens()) telas.push_back({s->geometry(), s->devicePixelRatio()});
    return telas;
}

QPoint lugarDoMenuNaTela(QSize tamanho, QPoint ponto, QRect icone) {
    const QPoint onde = icone.isEmpty() ? ponto : icone.center();
    QScreen* tela = QGuiApplication::screenAt(onde);
    if (!tela) tela = QGuiApplication::primaryScreen();
    if (!tela) return ponto;
    QRect livre = tela->availableGeometry();
    QRect painel;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
        const auto raiz = xcb_setup_roots_iterator(xcb_get_setup(x11->connection()));
        if (raiz.rem > 0) {
            // X speaks in device pixels.
            const std::vector<EscalaDaTela> telas = escalasDasTelas();
            const double r = tela->devicePixelRatio();
            const QRect telaNoX(tela->geometry().topLeft(), tela->geometry().size() * r);
            // No work area from a window manager: the panels' own reservations say where they are.
            if (livre == tela->geometry())
                livre = doDispositivo(areaSemPaineis(telaNoX, QSize(raiz.data->width_in_pixels, raiz.data->height_in_pixels),
                                                     reservasX11(x11->connection(), raiz.data->root)),
                                      telas);
            // The panel's own window, so the menu leaves all of it clear, margins included.
            painel = doDispositivo(painelX11(x11->connection(), raiz.data->root, paraODispositivo(onde, telas), telaNoX), telas);
        }
    }
    return lugarDoMenu(tamanho, ponto, tela->geometry(), livre, icone, painel);
}

}  // namespace plataforma
