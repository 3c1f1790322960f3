// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/icone_do_app.hpp"

#include "app/desenhos_prontos.hpp"
#include "plataforma/icone_pronto.hpp"

namespace lumora::IconeDoApp {

// Exposes the prebuilt drawing by reference and turns it into a QIcon, asking iconePronto again at
// each call.
const plataforma::DesenhoPronto& desenho() { return DesenhosProntos::iconeDoApp; }

QIcon icone() { return plataforma::iconePronto(desenho()); }

}  // namespace lumora::IconeDoApp
