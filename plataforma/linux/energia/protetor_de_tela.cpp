// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia/protetor_de_tela.hpp"

#include "plataforma/linux/energia/segurador_de_sessao.hpp"

namespace plataforma::energia::ProtetorDeTela {

// Describes the org.freedesktop.ScreenSaver hold for a SeguradorDeSessao; with no signals or
// questions filled in, the hold counts as soon as Inhibit answers with a uint cookie.
const QString servico = QStringLiteral("org.freedesktop.ScreenSaver");

std::unique_ptr<Segurador> segurador(Contexto contexto) {
    ServicoDeSessao s;
    s.servico = servico;
    s.caminho = QStringLiteral("/org/freedesktop/ScreenSaver");
    // The interface has the same name as the bus service.
    s.interface = servico;
    s.pedir = QStringLiteral("Inhibit");
    s.argumentos = {contexto.idDoApp, contexto.nome};
    s.soltar = QStringLiteral("UnInhibit");
    return std::make_unique<SeguradorDeSessao>(std::move(contexto), std::move(s));
}

}  // namespace plataforma::energia::ProtetorDeTela
