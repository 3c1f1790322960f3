#include "app/status/icones_da_barra.hpp"

#include <QSvgRenderer>
#include <QtGlobal>

#include "app/status/icones_da_barra_base64.hpp"

namespace lumora::IconesDaBarra {

const QByteArray& nembraLigado() {
    static const QByteArray documento = QByteArray::fromBase64(QByteArray(base64::nembraLigado));
    return documento;
}

const QByteArray& nembraDesligado() {
    static const QByteArray documento = QByteArray::fromBase64(QByteArray(base64::nembraDesligado));
    return documento;
}

namespace {

// The document as it is drawn here: without the stylesheet hosts read for their colour scheme
// ("current-color-scheme", which only names the colour of the text). The image is tinted as a
// whole, so it changes nothing in it, and without it Qt's SVG reader never starts its CSS parser,
// whose code would otherwise stay in memory (some 300 kB).
QByteArray semEsquemaDeCores(QByteArray documento) {
    const qsizetype inicio = documento.indexOf("<style id=\"current-color-scheme\"");
    if (inicio < 0) return documento;
    const qsizetype fimDaEtiqueta = documento.indexOf('>', inicio);
    if (fimDaEtiqueta < 0 || documento.at(fimDaEtiqueta - 1) == '/') return documento;  // empty
    const qsizetype fim = documento.indexOf("</style>", fimDaEtiqueta);
    if (fim < 0) return documento;
    return documento.remove(inicio, fim + 8 - inicio);
}

}  // namespace

plataforma::ImagemDeStatus imagem(const QByteArray& documento, double opacidade,
                                  std::optional<QString> descricao) {
    const QByteArray paraDesenhar = semEsquemaDeCores(documento);
    const QSvgRenderer desenho(paraDesenhar);
    const QRectF pagina = desenho.viewBoxF();
    if (!desenho.isValid() || pagina.width() <= 0 || pagina.height() <= 0)
        qFatal("IconesDaBarra: built-in vector document cannot be read");

    plataforma::ImagemDeStatus resultado;
    resultado.svg = paraDesenhar;
    if (documento == nembraLigado())
        resultado.nomeDoIcone = QString::fromLatin1(nomeLigado);
    else if (documento == nembraDesligado())
        resultado.nomeDoIcone = QString::fromLatin1(nomeDesligado);
    resultado.altura = 16;
    resultado.largura = pagina.width() * 16 / pagina.height();
    resultado.opacidade = opacidade;
    resultado.descricao = descricao.value_or(QString());
    resultado.modelo = true;
    return resultado;
}

}  // namespace lumora::IconesDaBarra
