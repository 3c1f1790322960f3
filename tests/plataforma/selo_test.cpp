// SPDX-License-Identifier: GPL-3.0-or-later
// The eye as we draw it for hosts that show our pixmaps as they are: seen on bars of any colour,
// and with the remaining time beneath it rather than over it.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <string>
#include <vector>

#include "app/status/icones_da_barra.hpp"
#include "plataforma/linux/item_de_status/selo.hpp"

namespace I = lumora::IconesDaBarra;
using plataforma::ImagemDeStatus;

namespace {

ImagemDeStatus olho(bool aberto) { return I::imagem(aberto ? I::nembraLigado() : I::nembraDesligado(), 1, std::nullopt); }

double luz(QRgb p) { return (0.2126 * qRed(p) + 0.7152 * qGreen(p) + 0.0722 * qBlue(p)) / 255.0; }

// The picture laid on a bar of that colour, as a host paints it.
QImage naBarra(const QImage& imagem, QColor barra) {
    QImage tela(imagem.size(), QImage::Format_RGB32);
    tela.fill(barra);
    QPainter p(&tela);
    p.drawImage(0, 0, imagem);
    return tela;
}

// Pixels that a person tells apart from the bar.
int visiveis(const QImage& tela, QColor barra) {
    int n = 0;
    for (int y = 0; y < tela.height(); ++y)
        for (int x = 0; x < tela.width(); ++x)
            if (std::abs(luz(tela.pixel(x, y)) - luz(barra.rgb())) >= 0.3) ++n;
    return n;
}

int cobertos(const QImage& imagem) {
    int n = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (qAlpha(imagem.pixel(x, y)) >= 128) ++n;
    return n;
}

bool daTinta(QRgb p, QColor tinta) {
    const QColor c = QColor::fromRgba(qUnpremultiply(p));
    return c.alpha() >= 200 && std::abs(c.red() - tinta.red()) <= 8 && std::abs(c.green() - tinta.green()) <= 8 &&
           std::abs(c.blue() - tinta.blue()) <= 8;
}

// Near enough to the tint to read as it, antialiased edges included.
bool quaseTinta(QRgb p, QColor tinta) {
    const QColor c = QColor::fromRgba(qUnpremultiply(p));
    return c.alpha() >= 160 && std::abs(c.red() - tinta.red()) <= 64 && std::abs(c.green() - tinta.green()) <= 64 &&
           std::abs(c.blue() - tinta.blue()) <= 64;
}

const std::vector<int> lados = {16, 22, 24, 32, 48, 64};

}  // namespace

// The bars this has to work on: swaybar's black, a dark theme's grey, a light grey and white;
// the tint is the palette's text colour, dark or light, which says nothing about the bar.
TEST(OlhoNoPainel, ShowsOnBlackDarkGreyLightAndWhiteBarsWhateverTheTint) {
    const QColor barras[] = {QColor(0, 0, 0), QColor(0x33, 0x33, 0x33), QColor(0xd6, 0xd6, 0xd6), QColor(255, 255, 255)};
    const QColor tintas[] = {QColor(0, 0, 0), QColor(0x23, 0x26, 0x29), QColor(0xfc, 0xfc, 0xfc), QColor(255, 255, 255)};
    for (bool aberto : {true, false}) {
        const ImagemDeStatus imagem = olho(aberto);
        for (int lado : lados) {
            for (const QColor& tinta : tintas) {
                const QImage sozinho = imagem.pintar(lado, tinta);
                const QImage pintado = plataforma::pintarParaOPainel(imagem, lado, QString(), tinta);
                ASSERT_EQ(pintado.size(), sozinho.size());
                const std::string caso = std::string(aberto ? "open" : "closed") + " eye at " + std::to_string(lado) +
                                         " px in " + tinta.name().toStdString();
                // The eye itself is untouched: everything it covers fully is still the tint.
                for (int y = 0; y < lado; ++y)
                    for (int x = 0; x < lado; ++x)
                        if (qAlpha(sozinho.pixel(x, y)) == 255) {
                            EXPECT_TRUE(daTinta(pintado.pixel(x, y), tinta)) << caso << " at " << x << "," << y;
                        }
                const int tinta0 = cobertos(sozinho);
                for (const QColor& barra : barras) {
                    const std::string onde = caso + " on " + barra.name().toStdString();
                    // At least as much of it stands out as the eye alone would on the best bar.
                    EXPECT_GE(visiveis(naBarra(pintado, barra), barra), tinta0 * 9 / 10) << onde;
                }
            }
            // What the contour is for: the eye alone vanishes on a bar of its own shade.
            EXPECT_LT(visiveis(naBarra(imagem.pintar(lado, Qt::black), QColor(0, 0, 0)), QColor(0, 0, 0)), 1);
            EXPECT_LT(visiveis(naBarra(imagem.pintar(lado, Qt::black), QColor(0x33, 0x33, 0x33)), QColor(0x33, 0x33, 0x33)),
                      cobertos(imagem.pintar(lado, Qt::black)) / 10);
            EXPECT_LT(visiveis(naBarra(imagem.pintar(lado, Qt::white), QColor(0xd6, 0xd6, 0xd6)), QColor(0xd6, 0xd6, 0xd6)),
                      cobertos(imagem.pintar(lado, Qt::white)) / 10);
        }
    }
}

TEST(OlhoNoPainel, TheContourIsWhiteBesideADarkTintAndBlackBesideALightOne) {
    EXPECT_EQ(plataforma::corDoContorno(Qt::black), QColor(Qt::white));
    EXPECT_EQ(plataforma::corDoContorno(QColor(0x23, 0x26, 0x29)), QColor(Qt::white));
    EXPECT_EQ(plataforma::corDoContorno(QColor(0xfc, 0xfc, 0xfc)), QColor(Qt::black));
    EXPECT_EQ(plataforma::corDoContorno(QColor(255, 255, 0)), QColor(Qt::black));  // yellow is light
    EXPECT_EQ(plataforma::corDoContorno(QColor(0, 0, 255)), QColor(Qt::white));    // blue is dark
}

// The remaining time goes beneath the eye: the rows of the eye and those of the text are apart,
// the pupil shows apart from the lids, and the text is tall enough to read.
TEST(SeloNoOlho, TheTimeGoesBeneathTheEyeAndCoversNoneOfIt) {
    const QColor tinta(0, 0, 0);
    for (int lado : lados) {
        for (const char* selo : {"30", "2h", "59s", "99h", "1"}) {
            const std::string caso = std::string(selo) + " at " + std::to_string(lado) + " px";
            const QImage pintado = plataforma::pintarParaOPainel(olho(true), lado, QString::fromLatin1(selo), tinta);
            ASSERT_EQ(pintado.size(), QSize(lado, lado)) << caso;
            // Runs of rows holding the tint: the eye's, then the text's, with the contour
            // between them.
            std::vector<std::pair<int, int>> faixas;
            for (int y = 0; y < lado; ++y) {
                bool algo = false;
                for (int x = 0; x < lado && !algo; ++x) algo = quaseTinta(pintado.pixel(x, y), tinta);
                if (!algo) continue;
                if (!faixas.empty() && faixas.back().second == y - 1)
                    faixas.back().second = y;
                else
                    faixas.push_back({y, y});
            }
            EXPECT_EQ(faixas.size(), 2u) << caso << ": the text touches the eye";
            if (faixas.size() != 2) continue;
            const auto [olhoDe, olhoAte] = faixas[0];
            const auto [textoDe, textoAte] = faixas[1];
            EXPECT_GE(textoAte - textoDe + 1, lado * 3 / 10) << caso << ": the text is too small to read";
            EXPECT_GE(olhoAte - olhoDe + 1, lado * 3 / 10) << caso << ": the eye is too small";

            // The pupil: tint at the eye's centre, then, along its row, something else before
            // the tint of the lids again on either side.
            int esquerda = lado, direita = -1;
            for (int y = olhoDe; y <= olhoAte; ++y)
                for (int x = 0; x < lado; ++x)
                    if (quaseTinta(pintado.pixel(x, y), tinta)) {
                        esquerda = std::min(esquerda, x);
                        direita = std::max(direita, x);
                    }
            const QPoint centro((esquerda + direita) / 2, (olhoDe + olhoAte) / 2);
            EXPECT_TRUE(quaseTinta(pintado.pixel(centro), tinta)) << caso << ": no pupil";
            for (int passo : {-1, 1}) {
                bool aparte = false;
                for (int x = centro.x(); x >= 0 && x < lado && !aparte; x += passo)
                    aparte = !quaseTinta(pintado.pixel(x, centro.y()), tinta);
                EXPECT_TRUE(aparte) << caso << ": the pupil runs into the lids";
            }
            // The text is in the tint.
            int letras = 0;
            for (int y = textoDe; y <= textoAte; ++y)
                for (int x = 0; x < lado; ++x) letras += quaseTinta(pintado.pixel(x, y), tinta);
            EXPECT_GT(letras, lado / 2) << caso;
        }
    }
}
