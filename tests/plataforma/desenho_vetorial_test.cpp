// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <string>

#include "app/icone_do_app.hpp"
#include "app/status/icones_da_barra.hpp"
#include "plataforma/desenho_vetorial.hpp"

using plataforma::lerDesenhoVetorial;

namespace {

// Every path command, absolute and relative, smooth curves after others and after none, rotated
// and clamped arcs, both fill rules, rounded corners, joins and caps, colours and a gradient, on
// a page that does not start at the origin and is wider than high.
const QByteArray todasAsFormas = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="36" height="24" viewBox="-2 -1 36 24">
  <style>.x { fill: red; }</style>
  <defs>
    <linearGradient id="g" x1="0" y1="0" x2="100%" y2="1">
      <stop offset="0.2" stop-color="#204080"/>
      <stop offset="1" stop-color="orange" stop-opacity="0.5"/>
    </linearGradient>
  </defs>
  <path class="x" fill="currentColor" fill-rule="evenodd" d="M1 1h10v10H1zM3,3l6 0 0 6-6 0z"/>
  <path d="m13 1 4 0c1 0 2 1 2 2s-1 2-2 2-2 1-2 2 1 2 2 2q2 0 2 2t-2 2T13 14V1z"/>
  <path fill="#0a0" d="M21 2 A4 2 30 1 1 29 8 a3 6 -20 0 0 -5 3 A1 1 0 0 1 22 9 z M24 4a.5.5 0 1 0 1 1"/>
  <path fill="none" stroke="#c08" stroke-width="1.5" stroke-linejoin="round" stroke-linecap="round" d="M2 14 L6 20 10 14"/>
  <path fill="none" stroke="black" stroke-width="2" d="M12 20 L16 15 20 20"/>
  <path fill="url(#g)" stroke="#fff" stroke-width="0.75" stroke-linejoin="bevel" d="M22 13 h9 v8 h-9 z"/>
  <rect x="-1" y="16" width="6" height="5" rx="4"/>
  <rect x="28" y="-0.5" width="3.5" height="3" rx="0.5" ry="1" fill="#8080ff"/>
</svg>)svg";

// Unrotated arcs of every piece count, each as a wedge from its centre: a quarter turn exactly,
// a little more, half a turn as a small and as a large arc, three quarters exactly and more, one
// drawn the other way round, and one whose radius is too small for its ends.
const QByteArray arcosDeTodoGiro = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="24" viewBox="0 0 48 24">
  <path d="M6 6L10 6A4 4 0 0 1 6.000000 10.000000Z M18 6L22 6A4 4 0 0 1 17.305407 9.939231Z M30 6L34 6A4 4 0 0 1 26.000000 6.000000Z M42 6L46 6A4 4 0 1 1 38.241230 4.631919Z M6 18L10 18A4 4 0 1 1 6.000000 14.000000Z M18 18L22 18A4 4 0 1 1 20.000000 14.535898Z M30 18L34 18A4 4 0 1 0 28.631919 21.758770Z M38 18A1 1 0 0 1 44 18Z"/>
</svg>)svg";

// One comparison source: the SVG bytes given to both renderers, and a label that only appears in
// failure messages.
struct Documento {
    const char* nome;
    QByteArray texto;
};

std::vector<Documento> documentos() {
    return {{"the open eye", lumora::IconesDaBarra::nembraLigado()},
            {"the closed eye", lumora::IconesDaBarra::nembraDesligado()},
            {"the application's icon", lumora::IconeDoApp::documento()},
            {"every kind of shape", todasAsFormas},
            {"arcs of every turn", arcosDeTodoGiro}};
}

// The fill is needed because a new QImage holds uninitialised memory, and both renderers blend
// over what is already there. Starting each image transparent also lets alpha above zero mean that
// something was painted.
QImage vazia(const QSize& tamanho) {
    QImage imagem(tamanho, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    return imagem;
}

// Each channel of each pixel, premultiplied, within a rounding step of the other image's.
void esperarIguais(const QImage& nossa, const QImage& doQt, const std::string& quem) {
    // A fatal assertion returns from this helper only, so the calling test goes on to its next
    // size. It has to come first because the loops read both images with the bounds of nossa.
    ASSERT_EQ(nossa.size(), doQt.size()) << quem;
    int diferentes = 0, pintados = 0;
    for (int y = 0; y < nossa.height(); ++y)
        for (int x = 0; x < nossa.width(); ++x) {
            const QRgb a = nossa.pixel(x, y), b = doQt.pixel(x, y);
            // The largest of the four channel differences decides. If alpha differs by 1 and red
            // by 2, d is 2 and the pixel counts as different, while 1 in every channel is
            // accepted.
            const int d = std::max({std::abs(qAlpha(a) - qAlpha(b)), std::abs(qRed(a) - qRed(b)),
                                    std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            // The order of the condition matters: the counter rises only for pixels beyond the
            // tolerance, and it keeps rising after the fifth. Only five pixels are printed, but
            // the final check still sees the full count.
            if (d > 1 && ++diferentes <= 5)
                ADD_FAILURE() << quem << ": at " << x << "," << y << std::hex << " ours " << a << ", Qt's " << b;
            if (qAlpha(b) > 0) ++pintados;
        }
    EXPECT_EQ(diferentes, 0) << quem;
    // Two blank images would match perfectly, so more than a twentieth of Qt's pixels must have
    // some alpha. For 16 by 16 the integer division gives 12, so at least 13 painted pixels are
    // required.
    EXPECT_GT(pintados, nossa.width() * nossa.height() / 20) << quem << ": too little drawn to compare";
}

}  // namespace

// Qt's own SVG renderer serves as the reference: each document is read by both, then drawn at
// several heights and compared pixel by pixel.
TEST(DesenhoVetorial, DrawsEveryBuiltInDocumentAsQtSvgDoes) {
    for (const auto& doc : documentos()) {
        const auto leitura = lerDesenhoVetorial(doc.texto);
        // Fatal because desenho is dereferenced below. A document that cannot be read ends the
        // whole test, so the documents after it in the list are not compared.
        ASSERT_TRUE(leitura.desenho) << doc.nome << ": " << leitura.erro.toStdString();
        QSvgRenderer qt(doc.texto);
        ASSERT_TRUE(qt.isValid()) << doc.nome;
        // The whole rectangle is compared, origin included, so a page starting at -2,-1 must keep
        // that offset and not just its width and height.
        EXPECT_EQ(leitura.desenho->pagina, qt.viewBoxF()) << doc.nome;
        const double proporcao = qt.viewBoxF().width() / qt.viewBoxF().height();
        for (int altura : {16, 22, 24, 32, 37, 48, 64}) {
            // The width follows the page's proportion, rounded to whole pixels. The 36 by 24 page
            // at height 37 gives 55.5, which lround makes 56, so the scale can differ slightly
            // between the axes. Both renderers get the same target rectangle.
            const QSize tamanho(static_cast<int>(std::lround(altura * proporcao)), altura);
            const QRectF alvo(QPointF(0, 0), tamanho);
            QImage nossa = vazia(tamanho), doQt = vazia(tamanho);
            {
                // The inner block destroys the painter, and so ends painting, before the image is
                // read for the comparison.
                QPainter p(&nossa);
                leitura.desenho->desenhar(p, alvo);
            }
            {
                QPainter p(&doQt);
                qt.render(&p, alvo);
            }
            esperarIguais(nossa, doQt, std::string(doc.nome) + " at " + std::to_string(altura) + " pixels");
        }
    }
}

// Checks that the icon's built-in bytes equal both the source file and the packaged one, then that
// the QIcon made from them draws as Qt does. QPixmap needs a QGuiApplication to exist while this
// runs.
TEST(DesenhoVetorial, TheApplicationsIconIsTheShippedFileAtEverySize) {
    // The path macros must expand to string literals, since they are joined to the rest of the
    // path at compile time.
    QFile arquivo(QStringLiteral(NEMBRA_FONTE "/resources/icons/com.sorvane.nembra.svg"));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // An exact byte comparison: the file is opened without text translation, so even a changed
    // line ending or a missing final newline fails here.
    EXPECT_EQ(lumora::IconeDoApp::documento(), arquivo.readAll());
    QFile noPacote(
        QStringLiteral(NEMBRA_PACOTE "/Contents/Resources/icons/hicolor/scalable/apps/com.sorvane.nembra.svg"));
    ASSERT_TRUE(noPacote.open(QIODevice::ReadOnly));
    EXPECT_EQ(lumora::IconeDoApp::documento(), noPacote.readAll());

    const QIcon icone = lumora::IconeDoApp::icone();
    ASSERT_FALSE(icone.isNull());
    QSvgRenderer qt(lumora::IconeDoApp::documento());
    for (int lado : {16, 32, 76}) {
        // A pixmap's image may come in another format, so it is converted to the one vazia uses.
        // Otherwise the channels compared could be premultiplied on one side only.
        const QImage nossa =
            icone.pixmap(QSize(lado, lado)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage doQt = vazia(QSize(lado, lado));
        {
            QPainter p(&doQt);
            // With no target rectangle, Qt fills the painter's whole viewport, here the full
            // square.
            qt.render(&p);
        }
        esperarIguais(nossa, doQt, "the icon at " + std::to_string(lado));
    }
    // Asked for a wide area, the square icon stays square; disabled, the style greys it as any other.
    EXPECT_EQ(icone.actualSize(QSize(64, 32)), QSize(32, 32));
    EXPECT_NE(icone.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), icone.pixmap(QSize(32, 32)).toImage());
}

TEST(DesenhoVetorial, WhatItCannotReadIsAClearError) {
    // Wraps a body in a valid 18 by 18 page, so that the body is the only thing left to be
    // refused.
    const auto pagina = [](const QString& corpo) {
        return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 18 18'>%1</svg>").arg(corpo).toUtf8();
    };
    const auto caminho = [&](const QString& d) { return pagina(QStringLiteral("<path d=\"%1\"/>").arg(d)); };
    // Holds a complete document and a fragment of the expected message. The fragment may leave out
    // details such as the position.
    struct Caso {
        QByteArray documento;
        const char* erro;
    };
    // The cases go from the whole document to path data, elements, paints and gradients. In "M0
    // 0L5" the L has an x but no y, and the data runs out at offset 6. "M0 0L1 1 2" fails in the
    // implied second L, which has only the 2. In the arc case the large-arc flag is 2, where only
    // 0 or 1 is allowed.
    const Caso casos[] = {
        {"não é um desenho", "no <svg> element"},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 18'/>", "the viewBox is not four numbers"},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 0 18'/>", "the page is empty"},
        {"<svg xmlns='http://www.w3.org/2000/svg'/>", "<svg> has no width"},
        {"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 18 18'><path d='M0 0h1'/>", "Premature end of document"},
        {caminho(""), "path data is empty"},
        {caminho("L1 1"), "path data begins with 'L' instead of a moveto"},
        {caminho("7 1"), "path data begins with '7' instead of a moveto"},
        {caminho("M0 0L5"), "path data lacks a number for 'L' at character 6"},
        {caminho("M0 0C1 1 2 2 3"), "path data lacks a number for 'C'"},
        {caminho("M0 0L1 1 2"), "path data lacks a number for 'L'"},
        {caminho("M0 0X1 1"), "path data has the unknown command 'X'"},
        {caminho("M0 0Z 4 4"), "path data has a number after 'Z'"},
        {caminho("M0 0A1 1 0 2 1 5 5"), "path data lacks a number for 'A'"},
        {caminho("M0 0L1e 2"), "path data lacks a number for 'L'"},
        {pagina("<circle cx='9' cy='9' r='4'/>"), "<circle> is not drawn here"},
        {pagina("<g><path d='M0 0h1v1z'/></g>"), "<g> is not drawn here"},
        {pagina("<path transform='scale(2)' d='M0 0h1v1z'/>"), "<path transform> is not drawn here"},
        {pagina("<rect width='2' height='2' opacity='0.5'/>"), "<rect opacity> is not drawn here"},
        {pagina("<rect width='2'/>"), "<rect> has no height"},
        {pagina("<rect width='2' height='2px'/>"), "<rect height> is not a number"},
        {pagina("<rect width='2' height='-2'/>"), "a <rect> has a negative size"},
        {pagina("<path fill='url(#nada)' d='M0 0h1v1z'/>"), "url(#nada) names no gradient defined before it"},
        {pagina("<path fill='rgbish' d='M0 0h1v1z'/>"), "the paint rgbish cannot be read"},
        {pagina("<path fill-rule='inherit' d='M0 0h1v1z'/>"), "the fill-rule inherit cannot be read"},
        {pagina("<path stroke='red' stroke-linejoin='arcs' d='M0 0h1'/>"), "a stroke's ends cannot be read"},
        {pagina("<defs><radialGradient id='r'/></defs>"), "<radialGradient> is not drawn here"},
        {pagina("<defs><linearGradient id='l'/></defs>"), "<linearGradient id=\"l\"> has no <stop>"},
        {pagina("<defs><linearGradient id='l' gradientTransform='rotate(9)'><stop/></linearGradient></defs>"),
         "<linearGradient gradientTransform> is not drawn here"},
    };
    for (const auto& c : casos) {
        const auto leitura = lerDesenhoVetorial(c.documento);
        // A refused document must yield no drawing at all, not the part read before the error.
        // These checks are not fatal, so every case in the table is tried.
        EXPECT_FALSE(leitura.desenho) << c.documento.toStdString();
        EXPECT_TRUE(leitura.erro.contains(QString::fromUtf8(c.erro)))
            << c.documento.toStdString() << "\n  gave: " << leitura.erro.toStdString() << "\n  expected: " << c.erro;
    }
}

// Each writing describes the square from 2,2 to 8,8. Pairs after a moveto are implied linetos,
// ".2e1" is 2, and in "6-6" the minus sign starts a new number. In the packed arcs, "1006 0" reads
// as flags 1 and 0, then 06 for x and 0 for y.
TEST(DesenhoVetorial, PathDataInEveryWritingGivesTheSameShape) {
    // Separators, signs, exponents, implicit repetitions and packed arc flags.
    const QByteArray escritas[] = {
        "M2 2L8 2L8 8L2 8Z",
        "M2,2 8,2 8,8 2,8z",
        "m2 2 6 0 0 6-6 0z",
        "M2 2H8V8H2Z",
        "M.2e1 2h6v6h-6z",
        "M2 2 h+6 v6 h-6 Z",
    };
    auto desenhar = [](const QByteArray& d) {
        const auto leitura = lerDesenhoVetorial("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><path d='" +
                                                d + "'/></svg>");
        QImage imagem = vazia(QSize(40, 40));
        // An ASSERT macro cannot be used in a lambda that returns a value, so the failure is
        // recorded and the blank image returned.
        if (!leitura.desenho) {
            ADD_FAILURE() << d.toStdString() << ": " << leitura.erro.toStdString();
            return imagem;
        }
        QPainter p(&imagem);
        // The 10 unit page fills 40 pixels, so one unit is 4 pixels and the square covers pixels 8
        // to 32.
        leitura.desenho->desenhar(p, QRectF(0, 0, 40, 40));
        return imagem;
    };
    const QImage referencia = desenhar(escritas[0]);
    // These two pixels anchor the reference, since blank images would also equal each other. Pixel
    // 20,20 is page point 5,5, inside the square, and 4,4 is 1,1, outside it.
    EXPECT_EQ(qAlpha(referencia.pixel(20, 20)), 255);
    EXPECT_EQ(qAlpha(referencia.pixel(4, 4)), 0);
    // No tolerance here: one renderer draws the same geometry each time, so the images must be
    // identical.
    for (const auto& d : escritas) EXPECT_EQ(desenhar(d), referencia) << d.toStdString();

    // Flags written together with the numbers around them, as SVG allows.
    EXPECT_EQ(desenhar("M2 5a3 3 0 1 0 6 0a3 3 0 1 0-6 0z"), desenhar("M2 5a3 3 0 1006 0a3 3 0 10-6 0z"));
}

// Runs ldd on the built program, which lists the libraries it links directly and those they bring
// in. The ldd command must be available where the test runs.
TEST(DesenhoVetorial, TheProgramNeedsNoSvgLibrary) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(NEMBRA_EXECUTAVEL)});
    // False if ldd could not start or took longer than 20 seconds.
    ASSERT_TRUE(ldd.waitForFinished(20000));
    const QString bibliotecas = QString::fromUtf8(ldd.readAllStandardOutput());
    // Shows that the listing is real. Empty output from a failed ldd would otherwise satisfy the
    // next check, which looks for an absence.
    ASSERT_TRUE(bibliotecas.contains(u"libQt6Gui")) << bibliotecas.toStdString();
    EXPECT_FALSE(bibliotecas.contains(u"Svg", Qt::CaseInsensitive)) << bibliotecas.toStdString();
}
