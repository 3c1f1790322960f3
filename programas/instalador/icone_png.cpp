// SPDX-License-Identifier: GPL-3.0-or-later
// nembra-icone-png <svg> <size> <png>: an SVG icon drawn as a square PNG of that many pixels,
// for the fixed-size folders of an icon theme that panels and menus read.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: nembra-icone-png <svg> <size> <png>\n");
        return 2;
    }
    // Drawing into an image needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int lado = std::atoi(argv[2]);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid() || lado <= 0 || lado > 4096) {
        std::fprintf(stderr, "nembra-icone-png: %s cannot be drawn at %s pixels\n", argv[1], argv[2]);
        return 1;
    }
    QImage imagem(lado, lado, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    {
        QPainter pintor(&imagem);
        pintor.setRenderHint(QPainter::Antialiasing);
        svg.render(&pintor);
    }
    if (!imagem.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "nembra-icone-png: %s cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
