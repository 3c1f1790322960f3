// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/desenho_vetorial.hpp"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QXmlStreamReader>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace plataforma {

namespace {

// Reads a small part of SVG into a page rectangle and a list of shapes, and paints those shapes
// into a target rectangle. LeitorDeDocumento walks the XML once, in document order: gradients go
// into a map by id, and shapes read later take their paints from it, so a gradient must come
// before its use. Path data passes to LeitorDeCaminho, which hands elliptical arcs to arco to
// become cubic curves. Content outside the supported part stops the reading with a message instead
// of giving a partial drawing. The cached entry point keeps the last few results, failures
// included.
bool digito(QChar c) { return c >= u'0' && c <= u'9'; }
bool espaco(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A number at the start of `texto` ("-1.5e3", ".5"), as SVG writes them; its length, or 0.
qsizetype comprimentoDoNumero(QStringView texto) {
    qsizetype i = 0;
    if (i < texto.size() && (texto[i] == u'+' || texto[i] == u'-')) ++i;
    qsizetype digitos = 0;
    while (i < texto.size() && digito(texto[i])) ++i, ++digitos;
    // One dot at most belongs to a number, so "1.5.5" gives length 3 and the next read starts at
    // ".5".
    if (i < texto.size() && texto[i] == u'.') {
        ++i;
        while (i < texto.size() && digito(texto[i])) ++i, ++digitos;
    }
    // A sign or a dot without digits, as in "-.", is no number.
    if (digitos == 0) return 0;
    if (i < texto.size() && (texto[i] == u'e' || texto[i] == u'E')) {
        // The exponent is looked at through a second index and taken only when a digit follows:
        // "2em" has length 1 and "2e3" has length 3.
        qsizetype j = i + 1;
        if (j < texto.size() && (texto[j] == u'+' || texto[j] == u'-')) ++j;
        if (j < texto.size() && digito(texto[j])) {
            while (j < texto.size() && digito(texto[j])) ++j;
            i = j;
        }
    }
    return i;
}

// Tells a missing attribute from an empty one, which valor cannot do: it gives an empty view for
// both.
bool tem(const QXmlStreamAttributes& atributos, QStringView nome) {
    return std::any_of(atributos.begin(), atributos.end(), [&](const auto& a) { return a.qualifiedName() == nome; });
}

// The view points into the attribute's own text, so the caller keeps the attribute list alive
// while using it.
QStringView valor(const QXmlStreamAttributes& atributos, QStringView nome) {
    for (const auto& a : atributos)
        if (a.qualifiedName() == nome) return a.value();
    return {};
}

// The whole text must be one number, fractions included: "12.5" passes, while "12px" and "nan"
// fail the length test and "1e999" fails as too large for a double.
std::optional<double> numeroInteiro(QStringView texto) {
    texto = texto.trimmed();
    if (texto.isEmpty() || comprimentoDoNumero(texto) != texto.size()) return std::nullopt;
    bool ok = false;
    const double n = texto.toDouble(&ok);
    if (!ok || !std::isfinite(n)) return std::nullopt;
    return n;
}

// A number, or a percentage as a fraction ("50%" is 0.5): gradient coordinates and offsets.
std::optional<double> fracao(QStringView texto) {
    texto = texto.trimmed();
    if (texto.endsWith(u'%')) {
        // The sign is cut off first, since numeroInteiro refuses trailing characters. The range is
        // not limited here: "150%" gives 1.5.
        const auto n = numeroInteiro(texto.chopped(1));
        if (!n) return std::nullopt;
        return *n / 100;
    }
    return numeroInteiro(texto);
}

// cos(a / 3) for the angle a in [pi, 3pi/2 + 0.003] whose cosine is `cosseno`: the root of
// 4x^3 - 3x = cos(a) in [-0.01, 0.5], where the left side falls steadily.
double cossenoDoTerco(double cosseno) {
    // Bisection: because the curve falls, a value above the target means the root lies further
    // right, so the lower end moves up. For a cosine of -1, an angle of pi, the ends close in on
    // 0.5, which is cos(pi / 3). Sixty halvings shrink the interval below what a double can tell
    // apart near 0.5.
    double baixo = -0.01, alto = 0.5;
    for (int i = 0; i < 60; ++i) {
        const double meio = (baixo + alto) / 2;
        (4 * meio * meio * meio - 3 * meio > cosseno ? baixo : alto) = meio;
    }
    return (baixo + alto) / 2;
}

// The elliptical arc from `de` to `para` as cubic curves, each spanning at most a quarter turn:
// the centre found as SVG's implementation notes describe, the segments cut as QtSvg cuts them
// (ceil(turn / (pi/2 + 0.001)) equal pieces). Angles are carried as cosine and sine and split
// with half-angle formulas, so an unrotated arc calls no trigonometric function: drawing the
// eyes then maps none of the C library's tables.
void arco(QPainterPath& caminho, QPointF de, double rx, double ry, double rotacao, bool grande, bool horario,
          QPointF para) {
    // With equal end points there is no unique ellipse through them, and SVG leaves such an arc
    // out.
    if (de == para) return;
    rx = std::abs(rx);
    ry = std::abs(ry);
    // A flat ellipse is drawn as a straight line; going on would divide by zero below.
    if (rx == 0 || ry == 0) {
        caminho.lineTo(para);
        return;
    }
    const double fi = qDegreesToRadians(rotacao);
    const double c = rotacao == 0 ? 1 : std::cos(fi), s = rotacao == 0 ? 0 : std::sin(fi);
    // Half the chord, turned into the ellipse's own axes, so that the centre can be found as if
    // the ellipse were not rotated.
    const double dx = (de.x() - para.x()) / 2, dy = (de.y() - para.y()) / 2;
    const double x1 = c * dx + s * dy, y1 = -s * dx + c * dy;
    const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
    // Above 1 the radii are too short to reach both points, and both grow by the same factor. From
    // (0,0) to (10,0) with radii of 3, x1 is -5, lambda is 25/9 and the radii become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
    const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
    // After the radii have grown the numerator is about zero, and rounding may leave it slightly
    // negative; the lower bound keeps the square root real.
    double k = std::sqrt(std::max(0.0, num / den));
    // Two ellipses pass through both points, with centres on opposite sides of the chord; the two
    // flags together choose one.
    if (grande == horario) k = -k;
    const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
    const double cx = c * cx1 - s * cy1 + (de.x() + para.x()) / 2;
    const double cy = s * cx1 + c * cy1 + (de.y() + para.y()) / 2;

    // The start and end on the unit circle, and the turn between them in the arc's direction
    // (sentido): under half a turn for a small arc, over it for a large one.
    double ux = (x1 - cx1) / rx, uy = (y1 - cy1) / ry;
    double vx = (-x1 - cx1) / rx, vy = (-y1 - cy1) / ry;
    // Rounding can leave the vectors slightly off the unit circle. Scaling them to length one
    // keeps the half-angle formulas below valid.
    const double nu = std::sqrt(ux * ux + uy * uy), nv = std::sqrt(vx * vx + vy * vy);
    ux /= nu, uy /= nu, vx /= nv, vy /= nv;
    const double sentido = horario ? 1 : -1;
    const double cosGiro = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
    // Positive while the turn, measured in the arc's own direction, is under half a circle, and
    // negative beyond that.
    const double senGiro = sentido * (ux * vy - uy * vx);

    // The thresholds of the piece count: cos(pi/2 + 0.001), sin(pi + 0.002), cos(3pi/2 + 0.003).
    constexpr double limiteDeUm = -0.0009999998333331704, limiteDeDois = -0.0019999986666665906,
                     limiteDeTres = 0.002999995500001955;
    // Each branch sets the number of pieces and the cosine and sine of one piece's angle. A small
    // quarter turn has cosine 0 and takes one piece; a half turn has cosine -1 and takes two, each
    // with cosine 0; a large three-quarter turn has cosine 0 and sine -1 and takes three.
    int segmentos = 0;
    double cosPasso = 0, senPasso = 0;
    if (!grande && cosGiro >= limiteDeUm) {
        segmentos = 1, cosPasso = cosGiro, senPasso = std::sqrt(1 - cosGiro * cosGiro);
    } else if (!grande || (cosGiro < 0 && senGiro >= limiteDeDois)) {
        // Half the turn, a little over a quarter when the turn is a little over half of one.
        segmentos = 2, cosPasso = std::sqrt((1 + cosGiro) / 2), senPasso = std::sqrt((1 - cosGiro) / 2);
        // The square root loses the sign. Past half a circle, half the turn is over a quarter,
        // where the cosine is negative.
        if (grande && senGiro < 0) cosPasso = -cosPasso;
    } else if (cosGiro <= limiteDeTres) {
        segmentos = 3, cosPasso = cossenoDoTerco(cosGiro), senPasso = std::sqrt(1 - cosPasso * cosPasso);
    } else {
        // Here the turn is over three quarters, so its half lies between a quarter and a half
        // circle and has a negative cosine. Halving once more gives the step for four pieces.
        const double cosMeio = -std::sqrt((1 + cosGiro) / 2);
        segmentos = 4, cosPasso = std::sqrt((1 + cosMeio) / 2), senPasso = std::sqrt((1 - cosMeio) / 2);
    }
    // The angle of a step has been positive so far; this gives it the arc's direction.
    senPasso *= sentido;
    // The handles' length, 4/3 tan(step / 4), from the half step's cosine and sine.
    const double cosMeioPasso = std::sqrt((1 + cosPasso) / 2), senMeioPasso = std::sqrt((1 - cosPasso) / 2);
    // For a quarter-circle step both half-step values are about 0.7071 and the handle is about
    // 0.5523 of the radius.
    const double alca = sentido * 4.0 / 3.0 * senMeioPasso / (1 + cosMeioPasso);
    // A point of the unit circle onto the ellipse.
    const auto naElipse = [&](double px, double py) {
        return QPointF(cx + c * rx * px - s * ry * py, cy + s * rx * px + c * ry * py);
    };
    // The cosine and sine of the current point's angle, carried from piece to piece.
    double c0 = ux, s0 = uy;
    for (int i = 0; i < segmentos; ++i) {
        // The angle-addition formulas turn the current point by one step without computing an
        // angle.
        const double c1 = c0 * cosPasso - s0 * senPasso, s1 = c0 * senPasso + s0 * cosPasso;
        // Each handle lies along the circle's tangent at its end of the piece. The last piece ends
        // on the requested point itself, so rounding leaves no gap before the next command.
        caminho.cubicTo(naElipse(c0 - alca * s0, s0 + alca * c0), naElipse(c1 + alca * s1, s1 - alca * c1),
                        i == segmentos - 1 ? para : naElipse(c1, s1));
        c0 = c1, s0 = s1;
    }
}

// How many numbers one use of a command takes, looked up by its capital letter; -1 marks an
// unknown command. Relative commands take the same count, so the caller converts the letter first.
int argumentosDe(QChar comando) {
    switch (comando.unicode()) {
        case u'Z': return 0;
        case u'H':
        case u'V': return 1;
        case u'M':
        case u'L':
        case u'T': return 2;
        case u'S':
        case u'Q': return 4;
        case u'C': return 6;
        case u'A': return 7;
        default: return -1;
    }
}

// Path data ("M0 9L1 8Z…"): every command, absolute and relative, with the repetitions SVG allows.
class LeitorDeCaminho {
public:
    // The text is viewed, not copied, and must outlive the reader.
    explicit LeitorDeCaminho(QStringView dados) : d_(dados) {}

    // Adds the path to `caminho`; what could not be read, or nothing.
    QString ler(QPainterPath& caminho) {
        // The command stays set from one turn of the loop to the next, which is how repetitions
        // work: "L1 1 2 2" draws two lines.
        QChar comando;
        QPointF atual, inicioDoTrecho, ultimoControle;
        // Null until the first command has been read, which is how the checks below recognise the
        // start of the data.
        QChar anterior;
        for (;;) {
            pularSeparadores();
            if (i_ >= d_.size()) break;
            const QChar c = d_[i_];
            if (c.isLetter()) {
                comando = c;
                ++i_;
                if (anterior.isNull() && comando.toUpper() != u'M')
                    return QStringLiteral("path data begins with '%1' instead of a moveto").arg(comando);
            } else if (anterior.isNull()) {
                return QStringLiteral("path data begins with '%1' instead of a moveto").arg(c);
            } else if (comando.toUpper() == u'Z') {
                // Z takes no numbers, so repeating it here would leave the position unchanged and
                // the loop would never end.
                return QStringLiteral("path data has a number after 'Z' at character %1").arg(i_);
            } else if (comando == u'M') {
                comando = u'L';  // the pairs after a moveto's first are lines
            } else if (comando == u'm') {
                comando = u'l';
            }
            const bool relativo = comando.isLower();
            // Relative coordinates count from the current point. That is the origin at the start,
            // so a leading "m" acts like "M".
            const QPointF base = relativo ? atual : QPointF();
            const QChar maiuscula = comando.toUpper();
            // Seven places fit the longest list, that of an arc.
            double n[7] = {};
            const int argumentos = argumentosDe(maiuscula);
            if (argumentos < 0) return QStringLiteral("path data has the unknown command '%1'").arg(comando);
            for (int a = 0; a < argumentos; ++a) {
                // The fourth and fifth values of an arc are its flags and have their own reader.
                const bool bandeira = maiuscula == u'A' && (a == 3 || a == 4);
                if (!(bandeira ? lerBandeira(n[a]) : lerNumero(n[a])))
                    return QStringLiteral("path data lacks a number for '%1' at character %2").arg(comando).arg(i_);
            }
            // Kept before it is overwritten: the closepath rule and the smooth curves need to know
            // which command came before.
            const QChar tipoAnterior = anterior.toUpper();
            anterior = comando;
            // What follows a closepath without a moveto starts where the closed part started.
            if (tipoAnterior == u'Z' && maiuscula != u'M' && maiuscula != u'Z') caminho.moveTo(atual);
            switch (maiuscula.unicode()) {
                case u'M':
                    // The start is remembered because Z returns to it.
                    atual = inicioDoTrecho = base + QPointF(n[0], n[1]);
                    caminho.moveTo(atual);
                    break;
                case u'L':
                    caminho.lineTo(atual = base + QPointF(n[0], n[1]));
                    break;
                case u'H':
                    // One number moves one axis, so the shared base is not used. From (3,4), "h2"
                    // goes to (5,4) and "H2" to (2,4).
                    caminho.lineTo(atual = QPointF(n[0] + (relativo ? atual.x() : 0), atual.y()));
                    break;
                case u'V':
                    caminho.lineTo(atual = QPointF(atual.x(), n[0] + (relativo ? atual.y() : 0)));
                    break;
                case u'C':
                case u'S': {
                    // S leaves out the first control point, so its remaining pairs sit two places
                    // earlier in the list than those of C.
                    const bool suave = maiuscula == u'S';
                    QPointF c1 = base + QPointF(n[0], n[1]);
                    // The missing control point mirrors the previous one about the current point:
                    // with the point at (10,10) and the last control at (8,6) it is (12,14). After
                    // a command other than C or S there is nothing to mirror, and the current
                    // point serves.
                    if (suave)
                        c1 = tipoAnterior == u'C' || tipoAnterior == u'S' ? 2 * atual - ultimoControle : atual;
                    const QPointF c2 = base + (suave ? QPointF(n[0], n[1]) : QPointF(n[2], n[3]));
                    const QPointF fim = base + (suave ? QPointF(n[2], n[3]) : QPointF(n[4], n[5]));
                    caminho.cubicTo(c1, c2, fim);
                    ultimoControle = c2;
                    atual = fim;
                    break;
                }
                case u'Q':
                case u'T': {
                    const bool suave = maiuscula == u'T';
                    QPointF c1 = base + QPointF(n[0], n[1]);
                    if (suave)
                        c1 = tipoAnterior == u'Q' || tipoAnterior == u'T' ? 2 * atual - ultimoControle : atual;
                    const QPointF fim = base + (suave ? QPointF(n[0], n[1]) : QPointF(n[2], n[3]));
                    caminho.quadTo(c1, fim);
                    // The control point is stored even when it was itself a reflection, so a run
                    // of T commands keeps mirroring from one to the next.
                    ultimoControle = c1;
                    atual = fim;
                    break;
                }
                case u'A': {
                    const QPointF fim = base + QPointF(n[5], n[6]);
                    arco(caminho, atual, n[0], n[1], n[2], n[3] != 0, n[4] != 0, fim);
                    atual = fim;
                    break;
                }
                case u'Z':
                    caminho.closeSubpath();
                    // Closing draws back to the start of the part, and the current point must
                    // follow, or a relative command after Z would count from the wrong place.
                    atual = inicioDoTrecho;
                    break;
            }
        }
        // Data with no command is an error, while an empty string below means success.
        if (anterior.isNull()) return QStringLiteral("path data is empty");
        return {};
    }

private:
    void pularEspacos() {
        while (i_ < d_.size() && espaco(d_[i_])) ++i_;
    }
    void pularSeparadores() {
        pularEspacos();
        // One call passes over a single comma, so in "L1,,2" the second number cannot be read.
        if (i_ < d_.size() && d_[i_] == u',') ++i_;
        pularEspacos();
    }
    bool lerNumero(double& n) {
        pularSeparadores();
        // No separator is needed where a number plainly ends: "10-5" reads as 10 and then -5. At
        // the end of the data the slice is empty and the length is 0.
        const qsizetype comprimento = comprimentoDoNumero(d_.sliced(i_));
        if (comprimento == 0) return false;
        bool ok = false;
        n = d_.sliced(i_, comprimento).toDouble(&ok);
        i_ += comprimento;
        return ok && std::isfinite(n);
    }
    // An arc's flags are one digit each, and may be written without separators ("a1 1 0 011 1").
    bool lerBandeira(double& n) {
        pularSeparadores();
        // Takes exactly one character. Read as an ordinary number, "011" would become 11 and
        // swallow both flags and the start of the next coordinate.
        if (i_ >= d_.size() || (d_[i_] != u'0' && d_[i_] != u'1')) return false;
        n = d_[i_++] == u'1' ? 1 : 0;
        return true;
    }

    QStringView d_;
    // The next unread character, moved forward by the helpers and by ler alike.
    qsizetype i_ = 0;
};

// Reads one document, once, since the XML reader only moves forward. A method that handles an
// element leaves the reader at that element's end when it succeeds; otherwise the loop of its
// caller would take up the wrong elements. On failure the position no longer matters, because ler
// gives up.
class LeitorDeDocumento {
public:
    explicit LeitorDeDocumento(const QByteArray& documento) : xml_(documento) {}

    LeituraDoDesenho ler() {
        DesenhoVetorial desenho;
        if (!xml_.readNextStartElement() || xml_.name() != u"svg") return falha(QStringLiteral("no <svg> element"));
        if (!lerPagina(desenho.pagina)) return falha(erro_);
        while (xml_.readNextStartElement()) {
            const QStringView nome = xml_.name();
            if (nome == u"style") {
                // The content must still be passed over, or the loop would not get to the next
                // sibling.
                xml_.skipCurrentElement();
            } else if (nome == u"defs") {
                if (!lerDefinicoes()) return falha(erro_);
            } else if (nome == u"path" || nome == u"rect") {
                if (!lerForma(desenho)) return falha(erro_);
            } else {
                // An unsupported element fails the whole document, so a drawing with pieces left
                // out is never returned.
                return falha(QStringLiteral("<%1> is not drawn here").arg(nome));
            }
        }
        // Malformed XML ends the loop just as the closing tag does, and this test tells the two
        // apart.
        if (xml_.hasError()) return falha(xml_.errorString());
        return {std::move(desenho), {}};
    }

private:
    LeituraDoDesenho falha(const QString& erro) { return {std::nullopt, erro}; }

    // Returns false so that a method can record its message and fail in one statement; ler passes
    // the message on.
    bool erro(const QString& texto) {
        erro_ = texto;
        return false;
    }

    // Every attribute of the element is one of `conhecidos`, or one that does not change the drawing.
    bool soAtributos(const QList<QStringView>& conhecidos) {
        for (const auto& a : xml_.attributes()) {
            const QStringView nome = a.qualifiedName();
            // A "transform" on a path, for instance, is refused with a message instead of being
            // ignored and leaving the shape in the wrong place.
            if (nome == u"id" || nome == u"class" || conhecidos.contains(nome)) continue;
            return erro(QStringLiteral("<%1 %2> is not drawn here").arg(xml_.name(), nome));
        }
        return true;
    }

    // A missing attribute takes the default, or is an error when there is none. One that is
    // present but malformed is an error in both cases.
    bool numero(QStringView atributo, double& n, std::optional<double> padrao = std::nullopt) {
        const auto atributos = xml_.attributes();
        if (!tem(atributos, atributo)) {
            if (!padrao) return erro(QStringLiteral("<%1> has no %2").arg(xml_.name(), atributo));
            n = *padrao;
            return true;
        }
        const auto lido = numeroInteiro(valor(atributos, atributo));
        if (!lido) return erro(QStringLiteral("<%1 %2> is not a number").arg(xml_.name(), atributo));
        n = *lido;
        return true;
    }

    bool lerPagina(QRectF& pagina) {
        if (!soAtributos({u"width", u"height", u"viewBox", u"version"})) return false;
        const auto atributos = xml_.attributes();
        // The viewBox decides the page when present; width and height are then accepted without
        // being read, so units such as "24px" do no harm there.
        if (tem(atributos, u"viewBox")) {
            QList<double> v;
            for (QStringView parte : valor(atributos, u"viewBox").split(u' ', Qt::SkipEmptyParts)) {
                // Splitting by spaces and then by commas accepts "0 0 24 24" and "0,0,24,24"
                // alike.
                for (QStringView numero : parte.split(u',', Qt::SkipEmptyParts)) {
                    const auto n = numeroInteiro(numero);
                    if (!n) return erro(QStringLiteral("the viewBox is not four numbers"));
                    v.append(*n);
                }
            }
            if (v.size() != 4) return erro(QStringLiteral("the viewBox is not four numbers"));
            pagina = QRectF(v[0], v[1], v[2], v[3]);
        } else {
            double largura = 0, altura = 0;
            if (!numero(u"width", largura) || !numero(u"height", altura)) return false;
            pagina = QRectF(0, 0, largura, altura);
        }
        // desenhar divides by both sides of the page, so neither may be zero.
        if (!(pagina.width() > 0 && pagina.height() > 0)) return erro(QStringLiteral("the page is empty"));
        return true;
    }

    bool lerDefinicoes() {
        if (!soAtributos({})) return false;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"linearGradient")
                return erro(QStringLiteral("<%1> is not drawn here").arg(xml_.name()));
            if (!lerGradiente()) return false;
        }
        return true;
    }

    bool lerGradiente() {
        if (!soAtributos({u"x1", u"y1", u"x2", u"y2", u"gradientUnits"})) return false;
        const auto atributos = xml_.attributes();
        const QString id = valor(atributos, u"id").toString();
        if (id.isEmpty()) return erro(QStringLiteral("a <linearGradient> has no id"));
        // SVG's defaults: the gradient runs from the left edge to the right.
        double coordenadas[4] = {0, 0, 1, 0};
        const QStringView nomes[4] = {u"x1", u"y1", u"x2", u"y2"};
        for (int i = 0; i < 4; ++i) {
            if (!tem(atributos, nomes[i])) continue;
            const auto n = fracao(valor(atributos, nomes[i]));
            if (!n) return erro(QStringLiteral("<linearGradient %1> is not a number").arg(nomes[i]));
            coordenadas[i] = *n;
        }
        QLinearGradient gradiente(coordenadas[0], coordenadas[1], coordenadas[2], coordenadas[3]);
        const QStringView unidades = valor(atributos, u"gradientUnits");
        // Without gradientUnits the coordinates are fractions of the painted shape's box; with
        // userSpaceOnUse they are in the drawing's own units.
        if (unidades.isEmpty() || unidades == u"objectBoundingBox")
            gradiente.setCoordinateMode(QGradient::ObjectMode);
        else if (unidades != u"userSpaceOnUse")
            return erro(QStringLiteral("<linearGradient gradientUnits> is not drawn here"));
        // Colour and alpha are blended independently of each other along the gradient.
        gradiente.setInterpolationMode(QGradient::ComponentInterpolation);

        QGradientStops paradas;
        while (xml_.readNextStartElement()) {
            if (xml_.name() != u"stop") return erro(QStringLiteral("<%1> is not drawn here").arg(xml_.name()));
            if (!soAtributos({u"offset", u"stop-color", u"stop-opacity"})) return false;
            const auto a = xml_.attributes();
            // A stop without attributes is opaque black at offset 0.
            const auto posicao = fracao(tem(a, u"offset") ? valor(a, u"offset") : u"0");
            QColor cor = tem(a, u"stop-color") ? QColor::fromString(valor(a, u"stop-color")) : QColor(Qt::black);
            const auto opacidade = tem(a, u"stop-opacity") ? fracao(valor(a, u"stop-opacity")) : 1.0;
            if (!posicao || !cor.isValid() || !opacidade) return erro(QStringLiteral("a <stop> cannot be read"));
            cor.setAlphaF(static_cast<float>(std::clamp(*opacidade, 0.0, 1.0)));
            // Offsets never go back: one below its predecessor counts as equal to it.
            double p = std::clamp(*posicao, 0.0, 1.0);
            // Offsets of 0.5 and then 0.3 are stored as 0.5 and 0.5, since QGradient wants its
            // stops in rising order.
            if (!paradas.isEmpty()) p = std::max(p, paradas.last().first);
            paradas.append({p, cor});
            xml_.skipCurrentElement();
        }
        if (paradas.isEmpty()) return erro(QStringLiteral("<linearGradient id=\"%1\"> has no <stop>").arg(id));
        gradiente.setStops(paradas);
        // A repeated id replaces the earlier gradient for later shapes; those already read hold
        // their own copy of the brush.
        gradientes_[id] = QBrush(gradiente);
        return true;
    }

    // A paint: none, currentColor (black: the drawing is tinted), a colour, or url(#gradient).
    bool tinta(QStringView valor, QBrush& saida) {
        valor = valor.trimmed();
        if (valor == u"none") {
            saida = Qt::NoBrush;
        } else if (valor == u"currentColor") {
            saida = QBrush(Qt::black);
        } else if (valor.startsWith(u"url(#") && valor.endsWith(u')')) {
            // Cuts the five characters of "url(#" and the closing bracket, so "url(#a)" looks up
            // "a".
            const auto g = gradientes_.find(valor.sliced(5).chopped(1).toString());
            if (g == gradientes_.end())
                return erro(QStringLiteral("%1 names no gradient defined before it").arg(valor));
            saida = g->second;
        } else {
            const QColor cor = QColor::fromString(valor);
            if (!cor.isValid()) return erro(QStringLiteral("the paint %1 cannot be read").arg(valor));
            saida = QBrush(cor);
        }
        return true;
    }

    bool lerForma(DesenhoVetorial& desenho) {
        const bool retangulo = xml_.name() == u"rect";
        QList<QStringView> conhecidos{u"fill",         u"fill-rule",       u"stroke",           u"stroke-width",
                                      u"stroke-linejoin", u"stroke-linecap", u"stroke-miterlimit"};
        if (retangulo)
            conhecidos << u"x" << u"y" << u"width" << u"height" << u"rx" << u"ry";
        else
            conhecidos << u"d";
        if (!soAtributos(conhecidos)) return false;
        const auto atributos = xml_.attributes();
        DesenhoVetorial::Forma forma;
        // SVG fills with black when there is no fill attribute; fill="none" replaces this brush
        // with an empty one.
        forma.preenchimento = QBrush(Qt::black);
        if (tem(atributos, u"fill") && !tinta(valor(atributos, u"fill"), forma.preenchimento)) return false;

        if (retangulo) {
            double x = 0, y = 0, largura = 0, altura = 0, rx = 0, ry = 0;
            if (!numero(u"x", x, 0.0) || !numero(u"y", y, 0.0) || !numero(u"width", largura) ||
                !numero(u"height", altura) || !numero(u"rx", rx, 0.0) || !numero(u"ry", ry, 0.0))
                return false;
            if (largura < 0 || altura < 0 || rx < 0 || ry < 0)
                return erro(QStringLiteral("a <rect> has a negative size"));
            // A single radius given counts for both directions; with neither, both stay 0 and the
            // corners are square.
            if (!tem(atributos, u"ry")) ry = rx;
            if (!tem(atributos, u"rx")) rx = ry;
            // A radius cannot pass half its side: a 10 by 4 rectangle with rx 3 gets ry 3 from
            // above, then cut to 2. This comes after the copying so that both radii are limited.
            rx = std::min(rx, largura / 2);
            ry = std::min(ry, altura / 2);
            forma.retangulo = QRectF(x, y, largura, altura);
            // QtSvg keeps the radii as whole percentages of the half sides, cut down; so does
            // this, so the icons look as they always have (and as the launcher's PNGs, which
            // QtSvg draws).
            if (largura > 0) rx = static_cast<int>(rx * 100 / (largura / 2)) * (largura / 2) / 100;
            // With a half side of 3 and a radius of 1, 33.33 percent is cut to 33 and the radius
            // becomes 0.99.
            if (altura > 0) ry = static_cast<int>(ry * 100 / (altura / 2)) * (altura / 2) / 100;
            // A very small radius can be cut to 0 percent, and the rectangle then counts as one
            // with square corners.
            if (rx > 0 && ry > 0) {
                forma.cantos = QSizeF(rx, ry);
                forma.caminho.addRoundedRect(*forma.retangulo, rx, ry);
            } else {
                forma.caminho.addRect(*forma.retangulo);
            }
        } else {
            // A named copy, because the path reader only views the text while it works.
            const QString dados = valor(atributos, u"d").toString();
            const QString falhou = LeitorDeCaminho(dados).ler(forma.caminho);
            if (!falhou.isEmpty()) return erro(falhou);
        }

        const QStringView regra = valor(atributos, u"fill-rule");
        if (regra.isEmpty() || regra == u"nonzero")
            forma.caminho.setFillRule(Qt::WindingFill);
        else if (regra == u"evenodd")
            forma.caminho.setFillRule(Qt::OddEvenFill);
        else
            return erro(QStringLiteral("the fill-rule %1 cannot be read").arg(regra));

        if (tem(atributos, u"stroke")) {
            QBrush traco;
            if (!tinta(valor(atributos, u"stroke"), traco)) return false;
            double largura = 1, limite = 4;
            // Width 1 and miter limit 4 are SVG's own defaults.
            if (!numero(u"stroke-width", largura, 1.0) || !numero(u"stroke-miterlimit", limite, 4.0)) return false;
            const QStringView juncao = valor(atributos, u"stroke-linejoin");
            const QStringView ponta = valor(atributos, u"stroke-linecap");
            const std::map<QStringView, Qt::PenJoinStyle> juncoes{
                {u"miter", Qt::SvgMiterJoin}, {u"round", Qt::RoundJoin}, {u"bevel", Qt::BevelJoin}};
            const std::map<QStringView, Qt::PenCapStyle> pontas{
                {u"butt", Qt::FlatCap}, {u"round", Qt::RoundCap}, {u"square", Qt::SquareCap}};
            // A missing attribute falls back to SVG's default, while an unknown word finds no
            // entry and is an error.
            const auto j = juncoes.find(juncao.isEmpty() ? u"miter" : juncao);
            const auto p = pontas.find(ponta.isEmpty() ? u"butt" : ponta);
            if (j == juncoes.end() || p == pontas.end()) return erro(QStringLiteral("a stroke's ends cannot be read"));
            // A zero width must not reach the pen: Qt draws a pen of width 0 as a line one pixel
            // wide at any scale, while SVG draws nothing.
            if (traco.style() != Qt::NoBrush && largura > 0) {
                forma.contorno = QPen(traco, largura, Qt::SolidLine, p->second, j->second);
                forma.contorno.setMiterLimit(limite);
            }
        }
        // Moves past the element's end and whatever it contains, ready for the next sibling.
        xml_.skipCurrentElement();
        // A shape with neither fill nor outline is checked like the others but not kept, as it
        // would paint nothing.
        if (forma.preenchimento.style() != Qt::NoBrush || forma.contorno.style() != Qt::NoPen)
            desenho.formas.push_back(std::move(forma));
        return true;
    }

    QXmlStreamReader xml_;
    // The message of the failure that stopped the reading, set through erro.
    QString erro_;
    // Brushes by gradient id, filled while reading the definitions and looked up by tinta.
    std::map<QString, QBrush> gradientes_;
};

}  // namespace

void DesenhoVetorial::desenhar(QPainter& pintor, const QRectF& alvo) const {
    if (pagina.isEmpty() || alvo.isEmpty()) return;
    // The pen, brush, transform and render hint set below are undone by the restore at the end.
    pintor.save();
    pintor.setRenderHint(QPainter::Antialiasing);
    // Each axis has its own scale, so a target with other proportions than the page stretches the
    // drawing.
    const double sx = alvo.width() / pagina.width(), sy = alvo.height() / pagina.height();
    // Places the page's corner on the target's. With a page starting at x = 10, a scale of 2 and a
    // target at 0, the shift is -20, and x = 10 lands on 2 * 10 - 20 = 0.
    pintor.translate(alvo.x() - pagina.x() * sx, alvo.y() - pagina.y() * sy);
    pintor.scale(sx, sy);
    for (const Forma& f : formas) {
        // The outline's width is in page units and grows with the scale set above.
        pintor.setPen(f.contorno);
        pintor.setBrush(f.preenchimento);
        // Rectangles are drawn through the painter's own calls; the path they also carry is not
        // used here.
        if (!f.retangulo)
            pintor.drawPath(f.caminho);
        else if (f.cantos.isEmpty())
            pintor.drawRect(*f.retangulo);
        else
            pintor.drawRoundedRect(*f.retangulo, f.cantos.width(), f.cantos.height());
    }
    pintor.restore();
}

LeituraDoDesenho lerDesenhoVetorial(const QByteArray& documento) { return LeitorDeDocumento(documento).ler(); }

const LeituraDoDesenho& lerDesenhoVetorialGuardado(const QByteArray& documento) {
    // Results in the order they were read, found by comparing the document's bytes. A failed
    // reading is kept too, so the same bad document is not parsed again.
    static std::vector<std::pair<QByteArray, LeituraDoDesenho>> lidos;
    auto it = std::find_if(lidos.begin(), lidos.end(), [&](const auto& lido) { return lido.first == documento; });
    if (it != lidos.end()) return it->second;
    // Four entries at most: the one read earliest goes, however recently it was asked for, since a
    // hit does not move an entry.
    if (lidos.size() == 4) lidos.erase(lidos.begin());
    // Adding or removing an entry can move the others, so a returned reference holds only until a
    // call with a document not in the list.
    return lidos.emplace_back(documento, lerDesenhoVetorial(documento)).second;
}

}  // namespace plataforma
