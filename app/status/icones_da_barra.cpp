// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status/icones_da_barra.hpp"

#include "app/desenhos_prontos.hpp"

namespace lumora::IconesDaBarra {

// Hands out the two built-in masks and wraps a mask as a status item image. Each accessor returns
// the same object at every call, and `imagem` relies on that to recognise a built-in eye.
const plataforma::DesenhoPronto& nembraLigado() { return DesenhosProntos::nembraLigado; }

const plataforma::DesenhoPronto& nembraDesligado() { return DesenhosProntos::nembraDesligado; }

plataforma::ImagemDeStatus imagem(const plataforma::DesenhoPronto& desenho, double opacidade,
                                  std::optional<QString> descricao) {
    plataforma::ImagemDeStatus resultado;
    resultado.desenho = &desenho;
    // Compared by address, not by content: a copy of an eye would get no icon name.
    if (&desenho == &nembraLigado())
        resultado.nomeDoIcone = QString::fromLatin1(nomeLigado);
    else if (&desenho == &nembraDesligado())
        resultado.nomeDoIcone = QString::fromLatin1(nomeDesligado);
    resultado.altura = 16;
    // An 18 by 18 page gives 18 * 16 / 18 = 16, a square image.
    resultado.largura = desenho.larguraDaPagina * 16 / desenho.alturaDaPagina;
    resultado.opacidade = opacidade;
    resultado.descricao = descricao.value_or(QString());
    resultado.modelo = true;
    return resultado;
}

}  // namespace lumora::IconesDaBarra
