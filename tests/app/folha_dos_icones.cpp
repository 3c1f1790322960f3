// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/app/folha_dos_icones.hpp"

#include <QColor>
#include <QIcon>
#include <QPainter>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/icone_do_app.hpp"
#include "app/status/olho.hpp"
#include "plataforma/linux/item_de_status/selo.hpp"

namespace folhas {

namespace {

class TextosOriginais : public lumora::Localizacao {
public:
    std::string texto(std::string_view chave) const override { return std::string(chave); }
    std::string inteiro(long long n) const override { return std::to_string(n); }
};

// Every size a host asks of the panel's picture, and one below them (an eye made smaller for a
// remaining time, a small tray).
const std::vector<int> alturas = {12, 16, 22, 24, 32, 48, 64};
// The palette's text colours of a light and a dark theme; a colour to see the tint itself.
const std::vector<QColor> tintasDoPainel = {QColor(0x23, 0x26, 0x29), QColor(0xfc, 0xfc, 0xfc)};
const std::vector<QColor> tintas = {QColor(0x23, 0x26, 0x29), QColor(0xfc, 0xfc, 0xfc), QColor(200, 40, 90)};
const std::vector<const char*> selos = {"", "30", "59s"};

// Cells side by side, each as wide as it is high, one row per case.
class Folha {
public:
    Folha(int largura, int altura) : imagem_(largura, altura, QImage::Format_ARGB32_Premultiplied) {
        imagem_.fill(Qt::transparent);
    }
    void por(int x, int y, const QImage& celula) {
        QPainter p(&imagem_);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(x, y, celula);
    }
    QImage imagem() const { return imagem_; }

private:
    QImage imagem_;
};

}  // namespace

QImage dosOlhos() {
    const TextosOriginais textos;
    int largura = 0;
    for (int a : alturas) largura += a;
    const int linhasPorOlho = static_cast<int>(tintasDoPainel.size() * selos.size() + tintas.size() + 1);
    const int alturaDaLinha = alturas.back();
    Folha folha(largura, 2 * linhasPorOlho * alturaDaLinha);
    int y = 0;
    const auto linha = [&](const std::function<QImage(int)>& celula) {
        int x = 0;
        for (int a : alturas) {
            folha.por(x, y, celula(a));
            x += a;
        }
        y += alturaDaLinha;
    };
    for (bool aberto : {true, false}) {
        const plataforma::ImagemDeStatus imagem = lumora::Olho::imagem(aberto, textos);
        plataforma::ImagemDeStatus crua = imagem;
        crua.modelo = false;
        for (const QColor& tinta : tintasDoPainel)
            for (const char* selo : selos)
                linha([&](int a) { return plataforma::pintarParaOPainel(imagem, a, QString::fromLatin1(selo), tinta); });
        for (const QColor& tinta : tintas) linha([&](int a) { return imagem.pintar(a, tinta); });
        linha([&](int a) { return crua.pintar(a, Qt::red); });
    }
    return folha.imagem();
}

QImage doIconeDoApp() {
    const QIcon icone = lumora::IconeDoApp::icone();
    // The window manager's sizes; the menu's 32 and the welcome window's 76 at every scale of the
    // screen from 1 to 2 in quarters.
    const std::vector<int> lados = {16, 32, 40, 48, 56, 64, 76, 95, 114, 128, 133, 152};
    int largura = 0;
    for (int l : lados) largura += l;
    Folha folha(largura, 2 * lados.back());
    int x = 0;
    for (int l : lados) {
        folha.por(x, 0, icone.pixmap(QSize(l, l)).toImage());
        folha.por(x, lados.back(), icone.pixmap(QSize(l, l), QIcon::Disabled).toImage());
        x += l;
    }
    return folha.imagem();
}

}  // namespace folhas
