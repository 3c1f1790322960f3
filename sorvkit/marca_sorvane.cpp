#include "sorvkit/marca_sorvane.hpp"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace sorvkit::MarcaSorvane {

namespace {

// The word SORVANE as one filled outline in #0B0B0C on a 438.7 x 100 view box, and the amber
// square in the upper right corner. Stored as it would be shipped, so no file is read at run time.
constexpr const char* desenho =
    "PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciIHdpZHRoPSI0MzguNyIgaGVpZ2h0PSIxMDAiIHZpZXdC"
    "b3g9IjAgMCA0MzguNyAxMDAiPjxwYXRoIGZpbGw9IiMwQjBCMEMiIGZpbGwtcnVsZT0ibm9uemVybyIgZD0iTTAgMCBMNTIg"
    "MCBMNTIgMTcgTDAgMTdaTTAgMCBMMTcgMCBMMTcgNTguNSBMMCA1OC41Wk0wIDQxLjUgTDUyIDQxLjUgTDUyIDU4LjUgTDAg"
    "NTguNVpNMzUgNDEuNSBMNTIgNDEuNSBMNTIgMTAwIEwzNSAxMDBaTTAgODMgTDUyIDgzIEw1MiAxMDAgTDAgMTAwWk01OSAw"
    "IEwxMTEgMCBMMTExIDE3IEw1OSAxN1pNNTkgODMgTDExMSA4MyBMMTExIDEwMCBMNTkgMTAwWk01OSAwIEw3NiAwIEw3NiAx"
    "MDAgTDU5IDEwMFpNOTQgMCBMMTExIDAgTDExMSAxMDAgTDk0IDEwMFpNMTE4IDAgTDEzNSAwIEwxMzUgMTAwIEwxMTggMTAw"
    "Wk0xMTggMCBMMTcwIDAgTDE3MCAxNyBMMTE4IDE3Wk0xNTMgMCBMMTcwIDAgTDE3MCA1OC41IEwxNTMgNTguNVpNMTE4IDQx"
    "LjUgTDE3MCA0MS41IEwxNzAgNTguNSBMMTE4IDU4LjVaTTEzOSA1OC41IEwxNTYgNTguNSBMMTcwIDEwMCBMMTUzIDEwMFpN"
    "MTc3IDAgTDE5NCAwIEwyMTEuNSAxMDAgTDE5NC41IDEwMFpNMjEyIDAgTDIyOSAwIEwyMTEuNSAxMDAgTDE5NC41IDEwMFpN"
    "MjUzLjUgMCBMMjcwLjUgMCBMMjUzIDEwMCBMMjM2IDEwMFpNMjUzLjUgMCBMMjcwLjUgMCBMMjg4IDEwMCBMMjcxIDEwMFpN"
    "MjQ0IDYyIEwyODAgNjIgTDI4MCA3NyBMMjQ0IDc3Wk0yOTUgMCBMMzEyIDAgTDMxMiAxMDAgTDI5NSAxMDBaTTMzMCAwIEwz"
    "NDcgMCBMMzQ3IDEwMCBMMzMwIDEwMFpNMjk1IDAgTDMxMiAwIEwzNDcgMTAwIEwzMzAgMTAwWk0zNTQgMCBMMzcxIDAgTDM3"
    "MSAxMDAgTDM1NCAxMDBaTTM1NCAwIEw0MDYgMCBMNDA2IDE3IEwzNTQgMTdaTTM1NCA0MS41IEwzOTggNDEuNSBMMzk4IDU4"
    "LjUgTDM1NCA1OC41Wk0zNTQgODMgTDQwNiA4MyBMNDA2IDEwMCBMMzU0IDEwMFoiLz48cmVjdCB4PSI0MTguNyIgeT0iMCIg"
    "d2lkdGg9IjIwIiBoZWlnaHQ9IjIwIiBmaWxsPSIjRkY5RjBBIi8+PC9zdmc+";

constexpr const char* corDaPalavra = "#0B0B0C";

// Paints an SVG document at any size, keeping its proportion; like a vector image, it never
// turns into a fixed-size bitmap.
class Vetor : public QIconEngine {
public:
    explicit Vetor(QByteArray svg) : svg_(std::move(svg)) {}

    void paint(QPainter* pintor, const QRect& area, QIcon::Mode, QIcon::State) override {
        QSvgRenderer r(svg_);
        QSizeF tamanho = r.viewBoxF().size();
        tamanho.scale(area.size(), Qt::KeepAspectRatio);
        QRectF alvo(QPointF(0, 0), tamanho);
        alvo.moveCenter(QRectF(area).center());
        r.render(pintor, alvo);
    }

    QPixmap pixmap(const QSize& tamanho, QIcon::Mode modo, QIcon::State estado) override {
        QPixmap p(tamanho);
        p.fill(Qt::transparent);
        QPainter pintor(&p);
        paint(&pintor, QRect(QPoint(0, 0), tamanho), modo, estado);
        return p;
    }

    QSize actualSize(const QSize& tamanho, QIcon::Mode, QIcon::State) override {
        QSizeF s(proporcao, 1.0);
        s.scale(tamanho, Qt::KeepAspectRatio);
        return s.toSize();
    }

    QIconEngine* clone() const override { return new Vetor(svg_); }
    QString key() const override { return QStringLiteral("sorvkit.vetor"); }

private:
    QByteArray svg_;
};

QIcon criar(const char* corDaPalavraNova) {
    QByteArray svg = QByteArray::fromBase64(QByteArray(desenho));
    svg.replace(corDaPalavra, corDaPalavraNova);
    return QIcon(new Vetor(std::move(svg)));
}

}  // namespace

const QIcon& clara() {
    static const QIcon i = criar(corDaPalavra);
    return i;
}

const QIcon& negativa() {
    static const QIcon i = criar("#EDEBE6");
    return i;
}

}  // namespace sorvkit::MarcaSorvane
