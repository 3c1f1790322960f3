#include "sorvkit/marca_sorvane.hpp"

#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "sorvkit/marca_sorvane_base64.hpp"

namespace sorvkit::MarcaSorvane {

namespace {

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
    QByteArray svg = QByteArray::fromBase64(QByteArray(base64::marca));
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
