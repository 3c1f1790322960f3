// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia/powerdevil.hpp"

#include <QDBusArgument>

#include "plataforma/linux/energia/segurador_de_sessao.hpp"

namespace plataforma::energia::PowerDevil {

namespace {

// Describes one PolicyAgent inhibition as a ServicoDeSessao and leaves the calling, checking and
// releasing to a SeguradorDeSessao. The checking questions start with ListInhibitions, followed by
// one HasInhibition per requested policy, and the predicate in mostra relies on that order.
// InhibitionsChanged makes the holder ask all of them again.
const QString caminho = QStringLiteral("/org/kde/Solid/PowerManagement/PolicyAgent");
const QString interface = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");

// Whether ListInhibitions' a(ss) of (application, reason) holds ours.
bool listada(const QDBusMessage& resposta, const QString& app, const QString& motivo) {
    if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().size() != 1) return false;
    const auto argumento = resposta.arguments().first().value<QDBusArgument>();
    // The strings below are extracted by position, so any other signature has to be turned away
    // before reading starts.
    if (argumento.currentSignature() != QLatin1String("a(ss)")) return false;
    bool achou = false;
    argumento.beginArray();
    while (!argumento.atEnd()) {
        QString quem, porque;
        argumento.beginStructure();
        argumento >> quem >> porque;
        argumento.endStructure();
        achou = achou || (quem == app && porque == motivo);
    }
    argumento.endArray();
    return achou;
}

}  // namespace

const QString servico = QStringLiteral("org.kde.Solid.PowerManagement.PolicyAgent");

std::unique_ptr<Segurador> segurador(Contexto contexto, uint politicas) {
    ServicoDeSessao s;
    s.servico = servico;
    s.caminho = caminho;
    s.interface = interface;
    s.pedir = QStringLiteral("AddInhibition");
    s.argumentos = {politicas, contexto.idDoApp, contexto.nome};
    s.soltar = QStringLiteral("ReleaseInhibition");
    s.sinais = {QStringLiteral("InhibitionsChanged")};
    s.perguntas.push_back(
        QDBusMessage::createMethodCall(servico, caminho, interface, QStringLiteral("ListInhibitions")));
    // With politicas = 5 both policies match, giving three questions: ListInhibitions,
    // HasInhibition(4), HasInhibition(1). With 1 alone there are two.
    for (uint politica : {mudarTela, interromperSessao}) {
        if ((politicas & politica) == 0) continue;
        s.perguntas.push_back(
            QDBusMessage::createMethodCall(servico, caminho, interface, QStringLiteral("HasInhibition")));
        s.perguntas.back() << politica;
    }
    // The id and name are copied into the lambda because it outlives this function and contexto is
    // moved away below. An error in place of an answer counts as not shown.
    s.mostra = [app = contexto.idDoApp, motivo = contexto.nome](const std::vector<QDBusMessage>& respostas) {
        if (!listada(respostas.front(), app, motivo)) return false;
        for (std::size_t i = 1; i < respostas.size(); ++i)
            if (!verdadeiro(respostas[i])) return false;
        return true;
    };
    return std::make_unique<SeguradorDeSessao>(std::move(contexto), std::move(s));
}

}  // namespace plataforma::energia::PowerDevil
