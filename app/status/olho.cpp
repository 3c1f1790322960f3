// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/status/olho.hpp"

#include <QString>

#include "app/status/icones_da_barra.hpp"

namespace lumora::Olho {

// Picks the open or the closed eye at full opacity and describes it with the matching text, so
// picture and description always agree.
plataforma::ImagemDeStatus imagem(bool aberto, const Localizacao& textos) {
    const char* chave = aberto ? "Nembra: acordado" : "Nembra: normal";
    return IconesDaBarra::imagem(aberto ? IconesDaBarra::nembraLigado() : IconesDaBarra::nembraDesligado(), 1,
                                 QString::fromStdString(textos.texto(chave)));
}

}  // namespace lumora::Olho
