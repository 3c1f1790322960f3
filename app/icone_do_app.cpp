// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/icone_do_app.hpp"

#include <QtGlobal>

#include "app/icone_do_app_base64.hpp"
#include "plataforma/desenho_vetorial.hpp"
#include "plataforma/icone_vetorial.hpp"

namespace lumora::IconeDoApp {

const QByteArray& documento() {
    static const QByteArray d = QByteArray::fromBase64(QByteArray(base64::documento));
    return d;
}

QIcon icone() {
    auto leitura = plataforma::lerDesenhoVetorial(documento());
    if (!leitura.desenho)
        qFatal("IconeDoApp: built-in vector document cannot be read: %s", qUtf8Printable(leitura.erro));
    return plataforma::iconeVetorial(std::move(*leitura.desenho));
}

}  // namespace lumora::IconeDoApp
