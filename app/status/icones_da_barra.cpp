// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status/icones_da_barra.hpp"

#include <QtGlobal>

#include "app/status/icones_da_barra_base64.hpp"
#include "plataforma/desenho_vetorial.hpp"

namespace lumora::IconesDaBarra {

const QByteArray& nembraLigado() {
    static const QByteArray documento = QByteArray::fromBase64(QByteArray(base64::nembraLigado));
    return documento;
}

const QByteArray& nembraDesligado() {
    static const QByteArray documento = QByteArray::fromBase64(QByteArray(base64::nembraDesligado));
    return documento;
}

plataforma::ImagemDeStatus imagem(const QByteArray& documento, double opacidade,
                                  std::optional<QString> descricao) {
    const auto& leitura = plataforma::lerDesenhoVetorialGuardado(documento);
    if (!leitura.desenho)
        qFatal("IconesDaBarra: built-in vector document cannot be read: %s", qUtf8Printable(leitura.erro));
    const QRectF pagina = leitura.desenho->pagina;

    plataforma::ImagemDeStatus resultado;
    resultado.svg = documento;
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
