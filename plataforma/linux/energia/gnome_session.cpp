// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia/gnome_session.hpp"

#include "plataforma/linux/energia/segurador_de_sessao.hpp"

namespace plataforma::energia::GnomeSession {

// Describes gnome-session's inhibitor as data (the calls that ask, release and check, and the
// signal to watch) and builds the SeguradorDeSessao that receives it.
const QString servico = QStringLiteral("org.gnome.SessionManager");

std::unique_ptr<Segurador> segurador(Contexto contexto, uint bandeiras) {
    const QString caminho = QStringLiteral("/org/gnome/SessionManager");
    ServicoDeSessao s;
    s.servico = servico;
    s.caminho = caminho;
    s.interface = servico;
    s.pedir = QStringLiteral("Inhibit");
    // QtDBus picks the wire type from the C++ type: the window id and the flags must stay unsigned
    // to match Inhibit's signature.
    s.argumentos = {contexto.idDoApp, 0u, contexto.nome, bandeiras};
    s.soltar = QStringLiteral("Uninhibit");
    s.sinais = {QStringLiteral("InhibitorRemoved")};
    // IsInhibited is true when any inhibitor has any of the flags asked about: one flag a question.
    for (uint bandeira : {ocioso, suspender}) {
        // Flags 8+4 give two questions, 4 alone gives one.
        if ((bandeiras & bandeira) == 0) continue;
        s.perguntas.push_back(QDBusMessage::createMethodCall(servico, caminho, servico, QStringLiteral("IsInhibited")));
        s.perguntas.back() << bandeira;
    }
    // One false answer is enough to say the hold does not show, so a display hold needs both idle
    // and suspend inhibited.
    s.mostra = [](const std::vector<QDBusMessage>& respostas) {
        for (const QDBusMessage& r : respostas)
            if (!verdadeiro(r)) return false;
        return true;
    };
    return std::make_unique<SeguradorDeSessao>(std::move(contexto), std::move(s));
}

}  // namespace plataforma::energia::GnomeSession
