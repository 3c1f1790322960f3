// SPDX-License-Identifier: GPL-3.0-or-later
// nembra-desenhar-icones: our SVG icons drawn at build time with Qt's SVG module, so that the
// running program needs no SVG code.
//
//   nembra-desenhar-icones png <svg> <side> <png>
//     the icon as a square PNG of that many pixels, for the fixed-size folders of an icon theme
//     that panels and menus read;
//   nembra-desenhar-icones programa <folder> <name> <namespace> <drawing>=<svg>...
//     <folder>/<name>.hpp and .cpp, one plataforma::DesenhoPronto per drawing, written
//     "<identifier>:<kind>:<heights>": the kind "mascara" (the coverage, which the program tints;
//     the file must be drawn in black) or "cores" (the pixels as they are); the heights as
//     "1-64,128".
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

[[noreturn]] void falhar(const QString& motivo) {
    std::fprintf(stderr, "nembra-desenhar-icones: %s\n", qPrintable(motivo));
    std::exit(1);
}

std::unique_ptr<QSvgRenderer> abrir(const QString& caminho) {
    auto svg = std::make_unique<QSvgRenderer>(caminho);
    if (!svg->isValid() || svg->viewBoxF().isEmpty()) falhar(caminho + QStringLiteral(" cannot be drawn"));
    return svg;
}

// The page stretched over `altura` pixels and as many as its proportions give across.
QImage desenhar(QSvgRenderer& svg, int altura) {
    const QRectF pagina = svg.viewBoxF();
    const int largura = std::max(1, static_cast<int>(std::lround(altura * pagina.width() / pagina.height())));
    QImage imagem(largura, altura, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::Antialiasing);
    svg.render(&pintor, QRectF(0, 0, largura, altura));
    return imagem;
}

int png(const QStringList& a) {
    if (a.size() != 3) falhar(QStringLiteral("usage: png <svg> <side> <png>"));
    bool numero = false;
    const int lado = a[1].toInt(&numero);
    if (!numero || lado <= 0 || lado > 4096) falhar(a[1] + QStringLiteral(" is not a size"));
    auto svg = abrir(a[0]);
    QImage imagem(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    {
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        svg->render(&pintor);
    }
    if (!imagem.save(a[2], "PNG")) falhar(a[2] + QStringLiteral(" cannot be written"));
    return 0;
}

struct Pedido {
    QString nome;
    bool mascara = true;
    std::vector<int> alturas;
    QString arquivo;
};

std::vector<int> lerAlturas(const QString& texto) {
    std::set<int> alturas;
    for (const QString& parte : texto.split(u',')) {
        const QStringList ponta = parte.split(u'-');
        bool ok1 = false, ok2 = true;
        const int de = ponta.value(0).toInt(&ok1);
        const int ate = ponta.size() == 2 ? ponta[1].toInt(&ok2) : de;
        if (ponta.size() > 2 || !ok1 || !ok2 || de < 1 || ate < de || ate > 1024)
            falhar(texto + QStringLiteral(" are not heights"));
        for (int h = de; h <= ate; ++h) alturas.insert(h);
    }
    return {alturas.begin(), alturas.end()};
}

Pedido lerPedido(const QString& texto) {
    static const QRegularExpression forma(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*):(mascara|cores):([0-9,-]+)=(.+)$"));
    const auto m = forma.match(texto);
    if (!m.hasMatch()) falhar(texto + QStringLiteral(" is not <identifier>:<mascara|cores>:<heights>=<svg>"));
    return {m.captured(1), m.captured(2) == u"mascara", lerAlturas(m.captured(3)), m.captured(4)};
}

// The rows and columns that hold anything drawn.
QRect caixa(const QImage& imagem) {
    QRect r;
    for (int y = 0; y < imagem.height(); ++y) {
        const auto* linha = reinterpret_cast<const QRgb*>(imagem.constScanLine(y));
        for (int x = 0; x < imagem.width(); ++x)
            if (qAlpha(linha[x]) != 0) r |= QRect(x, y, 1, 1);
    }
    return r;
}

void escreverBytes(QTextStream& saida, const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        saida << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
        if (i % 32 == 31) saida << '\n';
    }
}

void gravar(const QString& caminho, const QString& texto) {
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto.toUtf8()) < 0 || !arquivo.commit())
        falhar(caminho + QStringLiteral(" cannot be written"));
}

int programa(const QStringList& a) {
    if (a.size() < 4) falhar(QStringLiteral("usage: programa <folder> <name> <namespace> <drawing>=<svg>..."));
    const QString pasta = a[0], nome = a[1], espaco = a[2];

    QString cabecalho, fonte;
    QTextStream h(&cabecalho), c(&fonte);
    h << "// Generated by nembra-desenhar-icones; do not edit.\n#pragma once\n\n"
         "#include \"plataforma/desenho_pronto.hpp\"\n\nnamespace " << espaco << " {\n\n";
    c << "// Generated by nembra-desenhar-icones from the files named below; do not edit.\n#include \"" << nome
      << ".hpp\"\n\nnamespace " << espaco << " {\n";

    for (qsizetype i = 3; i < a.size(); ++i) {
        const Pedido p = lerPedido(a[i]);
        auto svg = abrir(p.arquivo);
        const QRectF pagina = svg->viewBoxF();
        const QString arquivo = QFileInfo(p.arquivo).fileName();
        // One array of every height's bytes and a table of where each begins: constants that
        // need no relocation when the program loads.
        QString tabela;
        QTextStream t(&tabela);
        QByteArray todos;
        for (int altura : p.alturas) {
            const QImage imagem = desenhar(*svg, altura);
            const QRect r = caixa(imagem);
            QByteArray bytes;
            for (int y = r.top(); r.isValid() && y <= r.bottom(); ++y) {
                const auto* linha = reinterpret_cast<const QRgb*>(imagem.constScanLine(y));
                for (int x = r.left(); x <= r.right(); ++x) {
                    if (!p.mascara) {
                        bytes.append(reinterpret_cast<const char*>(&linha[x]), sizeof(QRgb));
                        continue;
                    }
                    // A mask keeps the coverage alone: anything but black would be lost.
                    if (qRed(linha[x]) != 0 || qGreen(linha[x]) != 0 || qBlue(linha[x]) != 0)
                        falhar(p.arquivo + QStringLiteral(" is not drawn in black alone: make it \"cores\""));
                    bytes.append(static_cast<char>(qAlpha(linha[x])));
                }
            }
            if (!bytes.isEmpty()) bytes = qCompress(bytes, 9);
            t << "    {" << imagem.width() << ", " << imagem.height() << ", " << (r.isValid() ? r.x() : 0) << ", "
              << (r.isValid() ? r.y() : 0) << ", " << (r.isValid() ? r.width() : 0) << ", "
              << (r.isValid() ? r.height() : 0) << ", " << todos.size() << ", " << bytes.size() << "},  // "
              << altura << " px\n";
            todos += bytes;
        }
        c << "\nnamespace {\n// " << arquivo << "\nconstexpr unsigned char " << p.nome << "_dados[] = {\n";
        escreverBytes(c, todos.isEmpty() ? QByteArray(1, '\0') : todos);
        c << "};\nconstexpr plataforma::DesenhoPronto::Altura " << p.nome << "_alturas[] = {\n" << tabela << "};\n"
          << "}  // namespace\n\nconstinit const plataforma::DesenhoPronto " << p.nome
          << "{plataforma::DesenhoPronto::Tipo::" << (p.mascara ? "mascara" : "cores") << ", "
          << QString::number(pagina.width(), 'g', 17) << ", " << QString::number(pagina.height(), 'g', 17) << ", "
          << p.nome << "_alturas, " << p.nome << "_dados};\n";
        h << "// " << arquivo << "\nextern const plataforma::DesenhoPronto " << p.nome << ";\n";
    }
    h << "\n}  // namespace " << espaco << "\n";
    c << "\n}  // namespace " << espaco << "\n";
    h.flush();
    c.flush();
    gravar(pasta + u'/' + nome + QStringLiteral(".hpp"), cabecalho);
    gravar(pasta + u'/' + nome + QStringLiteral(".cpp"), fonte);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing into an image needs no application object and no display: our icons hold no text.
    QStringList tudo;
    for (int i = 0; i < argc; ++i) tudo << QString::fromLocal8Bit(argv[i]);
    const QString verbo = tudo.value(1);
    const QStringList argumentos = tudo.mid(2);
    if (verbo == u"png") return png(argumentos);
    if (verbo == u"programa") return programa(argumentos);
    falhar(QStringLiteral("usage: png <svg> <side> <png> | programa <folder> <name> <namespace> <drawing>=<svg>..."));
}
