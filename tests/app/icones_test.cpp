#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>

#include "app/status/icones_da_barra.hpp"
#include "app/status/olho.hpp"

namespace IconesDaBarra = lumora::IconesDaBarra;

namespace {

QByteArray lerArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) return {};
    return arquivo.readAll();
}

// A page twice as wide as it is high, to see the width follow the page.
const QByteArray paginaLarga =
    "<svg xmlns='http://www.w3.org/2000/svg' width='36' height='18' viewBox='0 0 36 18'>"
    "<rect x='0' y='0' width='36' height='18' fill='#000'/></svg>";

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

}  // namespace

TEST(IconesDaBarra, ImageIsSixteenHighWithPageWidthOpacityDescriptionAndTemplate) {
    struct Caso {
        const QByteArray* documento;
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
        const auto imagem = IconesDaBarra::imagem(*c.documento, c.opacidade, c.descricao);
        EXPECT_EQ(imagem.svg, *c.documento);
        EXPECT_DOUBLE_EQ(imagem.altura, 16);
        EXPECT_DOUBLE_EQ(imagem.largura, c.largura);
        EXPECT_DOUBLE_EQ(imagem.opacidade, c.opacidade);
        EXPECT_EQ(imagem.descricao, c.descricaoEsperada);
        EXPECT_EQ(imagem.nomeDoIcone, c.nome);
        EXPECT_TRUE(imagem.modelo);
    }
}

TEST(IconesDaBarra, BuiltInDocumentsAreTheShippedFiles) {
    const QString recursos = QStringLiteral(NEMBRA_FONTE "/resources/icons/");
    const QString tema = QStringLiteral(NEMBRA_PACOTE "/Contents/Resources/icons/hicolor/scalable/status/");
    const QByteArray ligado = lerArquivo(recursos + IconesDaBarra::nomeLigado + ".svg");
    const QByteArray desligado = lerArquivo(recursos + IconesDaBarra::nomeDesligado + ".svg");
    ASSERT_FALSE(ligado.isEmpty());
    ASSERT_FALSE(desligado.isEmpty());
    EXPECT_EQ(IconesDaBarra::nembraLigado(), ligado);
    EXPECT_EQ(IconesDaBarra::nembraDesligado(), desligado);
    EXPECT_EQ(lerArquivo(tema + IconesDaBarra::nomeLigado + ".svg"), ligado);
    EXPECT_EQ(lerArquivo(tema + IconesDaBarra::nomeDesligado + ".svg"), desligado);
}

TEST(IconesDaBarraDeathTest, UnreadableDocumentStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(IconesDaBarra::imagem(QByteArray("não é um desenho"), 1, std::nullopt), "cannot be read");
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

    EXPECT_TRUE(imagem.pintar(0).isNull());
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
