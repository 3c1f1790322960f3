// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/icone_do_app.hpp"
#include "app/status/icones_da_barra.hpp"
#include "app/status/olho.hpp"
#include "tests/app/folha_dos_icones.hpp"

namespace IconesDaBarra = lumora::IconesDaBarra;
using plataforma::DesenhoPronto;

namespace {

QByteArray lerArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) return {};
    return arquivo.readAll();
}

QString arquivoDoOlho(const char* nome) { return QStringLiteral(NEMBRA_FONTE "/resources/icons/%1.svg").arg(nome); }

// A page twice as wide as it is high, filled whole, drawn only 22 pixels high: to see the width
// follow the page and the one height serve every other.
const QByteArray cheio = qCompress(QByteArray(44 * 22, static_cast<char>(255)));
const DesenhoPronto::Altura alturaDaPaginaLarga[] = {{44, 22, 0, 0, 44, 22, 0, static_cast<std::size_t>(cheio.size())}};
const DesenhoPronto paginaLarga{DesenhoPronto::Tipo::mascara, 36, 18, alturaDaPaginaLarga,
                                reinterpret_cast<const unsigned char*>(cheio.constData())};
const DesenhoPronto nada{DesenhoPronto::Tipo::mascara, 18, 18, {}, nullptr};

// Every pixel that is painted at all carries the tint, scaled by its own coverage.
void esperarSoATinta(const QImage& imagem, QColor tinta) {
    ASSERT_EQ(imagem.format(), QImage::Format_ARGB32_Premultiplied);
    int pintados = 0;
    for (int y = 0; y < imagem.height(); ++y) {
        for (int x = 0; x < imagem.width(); ++x) {
            const QRgb p = imagem.pixel(x, y);
            const int a = qAlpha(p);
            if (a == 0) continue;
            ++pintados;
            EXPECT_NEAR(qRed(p), tinta.red() * a / 255.0, 1.0) << x << "," << y;
            EXPECT_NEAR(qGreen(p), tinta.green() * a / 255.0, 1.0) << x << "," << y;
            EXPECT_NEAR(qBlue(p), tinta.blue() * a / 255.0, 1.0) << x << "," << y;
        }
    }
    EXPECT_GT(pintados, 40);
}

// The file as Qt's SVG module draws it, stretched over `tamanho`.
QImage desenhoDoQt(const QString& arquivo, QSize tamanho) {
    QImage imagem(tamanho, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    QSvgRenderer svg(arquivo);
    EXPECT_TRUE(svg.isValid()) << arquivo.toStdString();
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    svg.render(&pintor, QRectF(QPointF(0, 0), tamanho));
    return imagem;
}

// Pixels whose channels differ by more than `passo`; the first few are reported.
int diferentes(const QImage& nossa, const QImage& outra, int passo, const std::string& quem) {
    EXPECT_EQ(nossa.size(), outra.size()) << quem;
    if (nossa.size() != outra.size()) return nossa.width() * nossa.height();
    const QImage a = nossa.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = outra.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                    std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            if (d > passo && ++n <= 3)
                ADD_FAILURE() << quem << ": at " << x << "," << y << std::hex << " ours " << p << ", the other " << q;
        }
    return n;
}

}  // namespace

TEST(IconesDaBarra, ImageIsSixteenHighWithPageWidthOpacityDescriptionAndTemplate) {
    struct Caso {
        const DesenhoPronto* desenho;
        double opacidade;
        std::optional<QString> descricao;
        double largura;
        QString nome;
        QString descricaoEsperada;
    };
    const Caso casos[] = {
        {&IconesDaBarra::nembraLigado(), 1, QStringLiteral("Nembra: acordado"), 16,
         QStringLiteral("nembra-acordado-symbolic"), QStringLiteral("Nembra: acordado")},
        {&IconesDaBarra::nembraDesligado(), 0.4, std::nullopt, 16, QStringLiteral("nembra-normal-symbolic"),
         QString()},
        {&paginaLarga, 0, QStringLiteral(""), 32, QString(), QString()},
    };
    for (const auto& c : casos) {
        const auto imagem = IconesDaBarra::imagem(*c.desenho, c.opacidade, c.descricao);
        EXPECT_EQ(imagem.desenho, c.desenho);
        EXPECT_DOUBLE_EQ(imagem.altura, 16);
        EXPECT_DOUBLE_EQ(imagem.largura, c.largura);
        EXPECT_DOUBLE_EQ(imagem.opacidade, c.opacidade);
        EXPECT_EQ(imagem.descricao, c.descricaoEsperada);
        EXPECT_EQ(imagem.nomeDoIcone, c.nome);
        EXPECT_TRUE(imagem.modelo);
    }
}

// The masks in the program are the files the bundle ships, as Qt draws them, at every height
// they were made for; between and above those heights, a scaled one keeps the same shape.
TEST(IconesDaBarra, TheMasksAreTheShippedFilesAsQtDrawsThem) {
    const QString tema = QStringLiteral(NEMBRA_PACOTE "/Contents/Resources/icons/hicolor/scalable/status/");
    for (const auto& [nome, desenho] : {std::pair{IconesDaBarra::nomeLigado, &IconesDaBarra::nembraLigado()},
                                        std::pair{IconesDaBarra::nomeDesligado, &IconesDaBarra::nembraDesligado()}}) {
        const QString arquivo = arquivoDoOlho(nome);
        ASSERT_FALSE(lerArquivo(arquivo).isEmpty()) << nome;
        EXPECT_EQ(lerArquivo(tema + nome + ".svg"), lerArquivo(arquivo)) << nome;
        EXPECT_EQ(desenho->tipo, DesenhoPronto::Tipo::mascara);
        EXPECT_DOUBLE_EQ(desenho->larguraDaPagina, 18);
        EXPECT_DOUBLE_EQ(desenho->alturaDaPagina, 18);
        std::vector<int> feitas;
        for (const auto& a : desenho->alturas) feitas.push_back(a.altura);
        std::vector<int> esperadas;
        for (int a = 1; a <= 64; ++a) esperadas.push_back(a);
        esperadas.push_back(128);
        EXPECT_EQ(feitas, esperadas) << nome;
        for (int altura : esperadas) {
            const QImage nossa = desenho->imagem(altura);
            EXPECT_EQ(diferentes(nossa, desenhoDoQt(arquivo, QSize(altura, altura)), 0,
                                 std::string(nome) + " at " + std::to_string(altura)),
                      0);
        }
        for (int altura : {65, 80, 96, 127, 160}) {
            const QImage nossa = desenho->imagem(altura);
            const QImage doQt = desenhoDoQt(arquivo, QSize(altura, altura));
            const std::string quem = std::string(nome) + " scaled to " + std::to_string(altura);
            // Anti-aliased edges differ a little; the shape does not.
            int fora = 0;
            for (int y = 0; y < altura; ++y)
                for (int x = 0; x < altura; ++x)
                    if (std::abs(qAlpha(nossa.pixel(x, y)) - qAlpha(doQt.pixel(x, y))) > 96) ++fora;
            EXPECT_LT(fora, altura) << quem;
        }
    }
}

TEST(IconesDaBarra, OpenEyeHasThePupilAtTheCentreAndTheClosedEyeLashesBelow) {
    const QColor tinta(200, 40, 90);
    const QImage aberto = IconesDaBarra::imagem(IconesDaBarra::nembraLigado(), 1, std::nullopt).pintar(32, tinta);
    const QImage fechado =
        IconesDaBarra::imagem(IconesDaBarra::nembraDesligado(), 1, std::nullopt).pintar(32, tinta);
    ASSERT_EQ(aberto.size(), QSize(32, 32));
    ASSERT_EQ(fechado.size(), QSize(32, 32));
    for (int y : {15, 16}) {
        for (int x : {15, 16}) {
            EXPECT_EQ(aberto.pixel(x, y), tinta.rgba()) << x << "," << y;
            EXPECT_EQ(qAlpha(fechado.pixel(x, y)), 0) << x << "," << y;
        }
    }
    // The centre lash hangs below the open eye's lower lid.
    EXPECT_GT(qAlpha(fechado.pixel(16, 25)), 200);
    EXPECT_EQ(qAlpha(aberto.pixel(16, 25)), 0);
    // Both are transparent around the drawing.
    EXPECT_EQ(qAlpha(aberto.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(fechado.pixel(31, 31)), 0);
    esperarSoATinta(aberto, tinta);
    esperarSoATinta(fechado, tinta);
}

TEST(ImagemDeStatus, PaintingKeepsPageProportionsOpacityAndColoursOnlyTemplates) {
    auto imagem = IconesDaBarra::imagem(paginaLarga, 0.5, std::nullopt);
    const QImage meia = imagem.pintar(22, Qt::white);
    ASSERT_EQ(meia.size(), QSize(44, 22));
    EXPECT_NEAR(qAlpha(meia.pixel(22, 11)), 128, 1);
    EXPECT_NEAR(qRed(meia.pixel(22, 11)), 128, 1);  // white at half coverage, premultiplied

    imagem.opacidade = 1;
    imagem.modelo = false;
    EXPECT_EQ(imagem.pintar(22, Qt::white).pixel(22, 11), qRgba(0, 0, 0, 255));  // drawn as it is
    // Heights the drawing was not made for are the nearest taller one scaled, or the tallest.
    for (int altura : {11, 44}) {
        const QImage outra = imagem.pintar(altura, Qt::white);
        ASSERT_EQ(outra.size(), QSize(2 * altura, altura));
        EXPECT_EQ(outra.pixel(altura, altura / 2), qRgba(0, 0, 0, 255)) << altura;
    }

    EXPECT_TRUE(imagem.pintar(0).isNull());
    // Translucent as one image: where the closed eye's lid and lashes meet, no darker than elsewhere.
    const QImage olho = IconesDaBarra::imagem(IconesDaBarra::nembraDesligado(), 0.4, std::nullopt).pintar(64);
    const QImage inteiro = IconesDaBarra::imagem(IconesDaBarra::nembraDesligado(), 1, std::nullopt).pintar(64);
    int cheios = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            if (qAlpha(inteiro.pixel(x, y)) != 255) continue;
            ++cheios;
            EXPECT_NEAR(qAlpha(olho.pixel(x, y)), 102, 1) << x << "," << y;
        }
    EXPECT_GT(cheios, 200);
    // Without a drawing, or with one that has no heights, the image is transparent.
    for (const DesenhoPronto* desenho : {static_cast<const DesenhoPronto*>(nullptr), &nada}) {
        imagem.desenho = desenho;
        const QImage vazia = imagem.pintar(22, Qt::white);
        ASSERT_EQ(vazia.size(), QSize(44, 22));
        EXPECT_EQ(vazia.pixel(22, 11), qRgba(0, 0, 0, 0));
    }
}

// Our icons as users see them (the panel's eyes with their contours and remaining times, the
// tinted and untinted eyes, the application's icon in every mode) are kept on two sheets drawn
// before the icons were drawn at build time; they stay as they were. The remaining time's
// digits are in the system's bold sans (DejaVu on Debian). NEMBRA_GRAVAR_FOLHAS=<folder> writes
// the sheets as drawn now, to look at them or to keep them after the icons are redrawn.
TEST(Icones, LookAsTheKeptSheetsShowThem) {
    struct Folha {
        const char* arquivo;
        QImage desenhada;
    };
    for (const auto& f : {Folha{"olhos.png", folhas::dosOlhos()}, Folha{"icone_do_app.png", folhas::doIconeDoApp()}}) {
        if (const QByteArray pasta = qgetenv("NEMBRA_GRAVAR_FOLHAS"); !pasta.isEmpty())
            f.desenhada.save(QString::fromLocal8Bit(pasta) + u'/' + QString::fromLatin1(f.arquivo), "PNG");
        const QImage guardada(QStringLiteral(NEMBRA_FONTE "/tests/app/folhas/") + f.arquivo);
        ASSERT_FALSE(guardada.isNull()) << f.arquivo;
        EXPECT_EQ(diferentes(f.desenhada, guardada, 1, f.arquivo), 0) << f.arquivo;
    }
}

TEST(IconeDoApp, TheShippedFileInItsColoursAtEverySizeAndMode) {
    const QString arquivo = QStringLiteral(NEMBRA_FONTE "/resources/icons/com.sorvane.nembra.svg");
    EXPECT_EQ(lerArquivo(QStringLiteral(NEMBRA_PACOTE "/Contents/Resources/icons/hicolor/scalable/apps/com.sorvane.nembra.svg")),
              lerArquivo(arquivo));
    EXPECT_EQ(lumora::IconeDoApp::desenho().tipo, DesenhoPronto::Tipo::cores);
    const QIcon icone = lumora::IconeDoApp::icone();
    ASSERT_FALSE(icone.isNull());
    // Made at the sizes the window manager, the menu and the welcome window ask for.
    for (int lado : {16, 32, 40, 48, 56, 64, 76, 95, 114, 128, 133, 152}) {
        const QImage nossa = icone.pixmap(QSize(lado, lado)).toImage();
        EXPECT_EQ(diferentes(nossa, desenhoDoQt(arquivo, QSize(lado, lado)), 0, "the icon at " + std::to_string(lado)), 0);
    }
    // Any other size, from the next larger one: the same picture.
    for (int lado : {22, 24, 100, 200}) {
        const QImage nossa = icone.pixmap(QSize(lado, lado)).toImage();
        const QImage doQt = desenhoDoQt(arquivo, QSize(lado, lado));
        int fora = 0;
        for (int y = 0; y < lado; ++y)
            for (int x = 0; x < lado; ++x) {
                const QRgb p = nossa.pixel(x, y), q = doQt.pixel(x, y);
                if (std::max({std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))}) > 96)
                    ++fora;
            }
        EXPECT_LT(fora, lado) << lado;
    }
    // Painted on a doubled screen, in the device's pixels: as crisp as at its own size.
    QImage dobrada(152, 152, QImage::Format_ARGB32_Premultiplied);
    dobrada.setDevicePixelRatio(2);
    dobrada.fill(Qt::transparent);
    {
        QPainter p(&dobrada);
        icone.paint(&p, QRect(0, 0, 76, 76));
    }
    dobrada.setDevicePixelRatio(1);
    EXPECT_EQ(diferentes(dobrada, desenhoDoQt(arquivo, QSize(152, 152)), 0, "the icon painted at 76 on a doubled screen"), 0);
    // Asked for a wide area, the square icon stays square; disabled, the style greys it as any other.
    EXPECT_EQ(icone.actualSize(QSize(64, 32)), QSize(32, 32));
    EXPECT_NE(icone.pixmap(QSize(32, 32), QIcon::Disabled).toImage(), icone.pixmap(QSize(32, 32)).toImage());
}

TEST(Icones, TheProgramNeedsNoSvgLibrary) {
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {QStringLiteral(NEMBRA_EXECUTAVEL)});
    ASSERT_TRUE(ldd.waitForFinished(20000));
    const QString bibliotecas = QString::fromUtf8(ldd.readAllStandardOutput());
    ASSERT_TRUE(bibliotecas.contains(u"libQt6Gui")) << bibliotecas.toStdString();
    EXPECT_FALSE(bibliotecas.contains(u"Svg", Qt::CaseInsensitive)) << bibliotecas.toStdString();
}

namespace {

// A table that marks every text it was asked for, so an unlooked-up key shows.
class TextosMarcados : public lumora::Localizacao {
public:
    std::string texto(std::string_view chave) const override { return "«" + std::string(chave) + "»"; }
    std::string inteiro(long long n) const override { return std::to_string(n); }
};

}  // namespace

TEST(Olho, OpenAndClosedEyesWithTheirLocalisedDescriptions) {
    const TextosMarcados textos;
    const auto aberto = lumora::Olho::imagem(true, textos);
    EXPECT_EQ(aberto, IconesDaBarra::imagem(IconesDaBarra::nembraLigado(), 1, QStringLiteral("«Nembra: acordado»")));
    const auto fechado = lumora::Olho::imagem(false, textos);
    EXPECT_EQ(fechado, IconesDaBarra::imagem(IconesDaBarra::nembraDesligado(), 1, QStringLiteral("«Nembra: normal»")));
    EXPECT_EQ(aberto.nomeDoIcone, QStringLiteral("nembra-acordado-symbolic"));
    EXPECT_EQ(fechado.nomeDoIcone, QStringLiteral("nembra-normal-symbolic"));
}

namespace {

// The eyes as the hosts draw them: each host hands the same file to a different renderer, and
// some rewrite it first.
constexpr int lado = 64;

QImage desenhoDoQt(const QByteArray& documento) {
    QImage imagem(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    QSvgRenderer desenho(documento);
    QPainter pintor(&imagem);
    desenho.render(&pintor, QRectF(0, 0, lado, lado));
    return imagem;
}

// librsvg, the renderer behind GTK's icon loader and GNOME Shell's.
QImage desenhoDoRsvg(const QByteArray& documento) {
    QTemporaryDir pasta;
    const QString entrada = pasta.filePath(QStringLiteral("olho.svg"));
    const QString saida = pasta.filePath(QStringLiteral("olho.png"));
    QFile arquivo(entrada);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(documento) != documento.size()) return {};
    arquivo.close();
    QProcess rsvg;
    rsvg.start(QStringLiteral("rsvg-convert"),
               {QStringLiteral("-w"), QString::number(lado), QStringLiteral("-h"), QString::number(lado), entrada,
                QStringLiteral("-o"), saida});
    if (!rsvg.waitForFinished(30000) || rsvg.exitCode() != 0) {
        ADD_FAILURE() << "rsvg-convert: " << rsvg.readAllStandardError().toStdString();
        return {};
    }
    return QImage(saida).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// GTK itself, through its icon theme, on the bundle's icons: what xfce's and other GTK panels
// and notification servers draw.
QImage desenhoDoGtk(const char* nome, QColor cor) {
    QTemporaryDir pasta;
    const QString saida = pasta.filePath(QStringLiteral("olho.png"));
    QProcess gtk;
    gtk.start(QStringLiteral("/usr/bin/python3"),
              {QStringLiteral(NEMBRA_FONTE "/tests/app/olho_pelo_gtk.py"),
               QStringLiteral(NEMBRA_PACOTE "/Contents/Resources/icons"), QString::fromLatin1(nome),
               QString::number(lado), cor.name(), saida});
    if (!gtk.waitForFinished(30000) || gtk.exitCode() != 0) {
        ADD_FAILURE() << "GTK's loader: " << gtk.readAllStandardError().toStdString();
        return {};
    }
    EXPECT_EQ(gtk.readAllStandardOutput().trimmed(), "simbolico") << nome;
    return QImage(saida).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What GTK's loader makes of a "-symbolic" icon: the file included whole into a page whose
// stylesheet forces the foreground colour as fill on every rect, circle and path.
QByteArray embrulhoDoGtk(const QByteArray& documento, const QString& cor) {
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
               "<svg version=\"1.1\" xmlns=\"http://www.w3.org/2000/svg\" "
               "xmlns:xi=\"http://www.w3.org/2001/XInclude\" width=\"18\" height=\"18\">\n"
               "  <style type=\"text/css\">\n"
               "    rect,circle,path { fill: %1 !important; }\n"
               "    .warning { fill: #f57900 !important; }\n"
               "    .error { fill: #cc0000 !important; }\n"
               "    .success { fill: #4e9a06 !important; }\n"
               "  </style>\n"
               "  <xi:include href=\"data:text/xml;base64,%2\"/>\n"
               "</svg>\n")
        .arg(cor, QString::fromLatin1(documento.toBase64()))
        .toUtf8();
}

// What Plasma's icon loader does: the stylesheet with the id "current-color-scheme" gets the
// colour scheme's colours, and the file is drawn by Qt.
QByteArray esquemaDoPlasma(const QByteArray& documento, const QString& corDoTexto) {
    static const QRegularExpression estilo(
        QStringLiteral(R"((<style[^>]*id="current-color-scheme"[^>]*>)[^<]*(</style>))"));
    QString texto = QString::fromUtf8(documento);
    if (!estilo.match(texto).hasMatch()) return {};
    texto.replace(estilo, QStringLiteral("\\1.ColorScheme-Text { color:%1; } "
                                         ".ColorScheme-Background { color:#ff0000; }\\2")
                              .arg(corDoTexto));
    return texto.toUtf8();
}

// A point of the 18-point page, in the pixels of a drawing.
int alfa(const QImage& imagem, double x, double y) {
    return qAlpha(imagem.pixel(static_cast<int>(x * lado / 18), static_cast<int>(y * lado / 18)));
}

struct Ponto {
    double x, y;
    bool pintado;
    const char* onde;
};

// The open eye: a lens with a hollow white around a filled pupil. The closed eye: the lower lid
// with nothing filled above it (no bowl), three lashes below with gaps between them.
const std::vector<Ponto> pontosDoAberto{
    {9, 9, true, "pupil"},         {12.5, 9, false, "white, beside the pupil"},
    {9, 6.6, false, "white, above the pupil"}, {9, 11.4, false, "white, below the pupil"},
    {9, 5.25, true, "upper edge"},  {9, 12.75, true, "lower edge"},
    {16.5, 9, true, "right corner"}, {1.5, 9, true, "left corner"},
    {9, 3.5, false, "above"},      {0.2, 9, false, "left of it"},
    {9, 14.6, false, "below"},
};
const std::vector<Ponto> pontosDoFechado{
    {9, 10.5, true, "lid at the centre"},  {3.35, 9.03, true, "lid on the left"},
    {14.65, 9.03, true, "lid on the right"}, {9, 8.4, false, "above the lid (no bowl)"},
    {5, 8.6, false, "above the lid, left"}, {9, 13.5, true, "centre lash"},
    {3.89, 12.1, true, "left lash"},       {14.11, 12.1, true, "right lash"},
    {6.5, 12.5, false, "between lashes"},  {11.5, 12.5, false, "between lashes"},
    {9, 15.5, false, "below the lashes"},  {9, 6, false, "above"},
};

void esperarForma(const QImage& imagem, const std::vector<Ponto>& pontos, const std::string& quem) {
    ASSERT_EQ(imagem.size(), QSize(lado, lado)) << quem;
    for (const auto& p : pontos) {
        const int a = alfa(imagem, p.x, p.y);
        if (p.pintado)
            EXPECT_GT(a, 200) << quem << ": " << p.onde;
        else
            EXPECT_LT(a, 30) << quem << ": " << p.onde;
    }
}

// Every painted pixel is of `cor` (the host's colour, nothing left black or white).
void esperarCor(const QImage& imagem, QColor cor, const std::string& quem) {
    int fora = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x) {
            const QColor p = QColor::fromRgba(qUnpremultiply(imagem.pixel(x, y)));
            if (p.alpha() < 64) continue;
            if (std::abs(p.red() - cor.red()) > 8 || std::abs(p.green() - cor.green()) > 8 ||
                std::abs(p.blue() - cor.blue()) > 8)
                ++fora;
        }
    EXPECT_EQ(fora, 0) << quem;
}

// Two drawings cover the same pixels, up to the renderers' own anti-aliasing.
void esperarMesmaForma(const QImage& a, const QImage& b, const std::string& quem) {
    int diferentes = 0;
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x)
            if (std::abs(qAlpha(a.pixel(x, y)) - qAlpha(b.pixel(x, y))) > 96) ++diferentes;
    EXPECT_LT(diferentes, lado * lado / 100) << quem;
}

}  // namespace

TEST(IconesDaBarra, EveryHostsRendererDrawsTheSameEyeInItsOwnColour) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("rsvg-convert")).isEmpty())
        << "rsvg-convert (librsvg2-bin) is needed";
    const QColor claro(0xfc, 0xfc, 0xfc);
    const QColor cinza(0xbe, 0xbe, 0xbe);
    struct Olho {
        const char* nome;
        const char* nomeDoIcone;
        const DesenhoPronto& desenho;
        const std::vector<Ponto>& pontos;
    };
    for (const Olho olho :
         {Olho{"open", IconesDaBarra::nomeLigado, IconesDaBarra::nembraLigado(), pontosDoAberto},
          Olho{"closed", IconesDaBarra::nomeDesligado, IconesDaBarra::nembraDesligado(), pontosDoFechado}}) {
        const QByteArray doc = lerArquivo(arquivoDoOlho(olho.nomeDoIcone));
        ASSERT_FALSE(doc.isEmpty()) << olho.nome;
        const std::string nome = olho.nome;

        // Filled areas only, of the kinds GTK recolours: a stroke or another kind of shape
        // would keep its own colour there.
        QXmlStreamReader leitor(doc);
        while (!leitor.atEnd()) {
            if (leitor.readNext() != QXmlStreamReader::StartElement) continue;
            const QString elemento = leitor.name().toString();
            EXPECT_TRUE(elemento == u"svg" || elemento == u"style" || elemento == u"path" || elemento == u"rect" ||
                        elemento == u"circle")
                << nome << ": <" << elemento.toStdString() << ">";
            EXPECT_TRUE(leitor.attributes().value(QStringLiteral("stroke")).isEmpty()) << nome;
        }
        EXPECT_FALSE(leitor.hasError()) << nome;
        EXPECT_FALSE(doc.contains("stroke")) << nome;

        const QImage qt = desenhoDoQt(doc);
        const QImage tingido = IconesDaBarra::imagem(olho.desenho, 1, std::nullopt).pintar(lado, cinza);
        const QImage rsvg = desenhoDoRsvg(doc);
        const QImage embrulhado = desenhoDoRsvg(embrulhoDoGtk(doc, cinza.name()));
        const QImage gtk = desenhoDoGtk(olho.nomeDoIcone, cinza);
        const QByteArray plasma = esquemaDoPlasma(doc, claro.name());
        ASSERT_FALSE(plasma.isEmpty()) << nome << ": no stylesheet for the colour scheme";
        const QImage plasmaEscuro = desenhoDoQt(plasma);

        const std::vector<std::pair<std::string, const QImage*>> desenhos{
            {"Qt", &qt}, {"the tinted image", &tingido}, {"librsvg", &rsvg},
            {"librsvg as GTK wraps it", &embrulhado}, {"GTK's own loader", &gtk},
            {"Plasma with a dark scheme", &plasmaEscuro}};
        for (const auto& [quem, imagem] : desenhos) {
            esperarForma(*imagem, olho.pontos, nome + " eye, " + quem);
            esperarMesmaForma(qt, *imagem, nome + " eye, Qt and " + quem);
        }
        esperarCor(qt, Qt::black, nome + " eye, Qt");
        esperarCor(rsvg, Qt::black, nome + " eye, librsvg");
        esperarCor(tingido, cinza, nome + " eye, the tinted image");
        esperarCor(embrulhado, cinza, nome + " eye, librsvg as GTK wraps it");
        esperarCor(gtk, cinza, nome + " eye, GTK's own loader");
        esperarCor(plasmaEscuro, claro, nome + " eye, Plasma with a dark scheme");
    }
}
