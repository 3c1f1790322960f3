// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/servidor_de_avisos.hpp"

#include <QDBusMessage>

namespace {
// The same text serves as bus name and interface, but the two are used apart: the name is claimed
// and released, the interface labels outgoing signals.
const QString servico = QStringLiteral("org.freedesktop.Notifications");
const QString caminho = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
}  // namespace

ServidorDeAvisos::ServidorDeAvisos(QDBusConnection conexao, QStringList capacidades)
    : conexao_(std::move(conexao)), capacidades_(std::move(capacidades)) {}

ServidorDeAvisos::~ServidorDeAvisos() {
    if (!aberto_) return;
    conexao_.unregisterService(servico);
    conexao_.unregisterObject(caminho);
}

bool ServidorDeAvisos::abrir() {
    // The object is exported before the name is claimed, so a client that sees the name finds the
    // methods ready. If exporting fails, the name is never requested.
    aberto_ = conexao_.registerObject(caminho, this, QDBusConnection::ExportAllSlots) &&
              conexao_.registerService(servico);
    return aberto_;
}

void ServidorDeAvisos::fechar(uint id, uint motivo) {
    auto sinal = QDBusMessage::createSignal(caminho, interface, QStringLiteral("NotificationClosed"));
    sinal << id << motivo;
    conexao_.send(sinal);
}

// Works without a server object, so a test can send the signal from a connection that does not own
// the name.
void ServidorDeAvisos::emitirAcao(QDBusConnection conexao, uint id, const QString& chave) {
    auto sinal = QDBusMessage::createSignal(caminho, interface, QStringLiteral("ActionInvoked"));
    sinal << id << chave;
    conexao.send(sinal);
}

uint ServidorDeAvisos::Notify(const QString& app, uint substitui, const QString& icone, const QString& titulo,
                              const QString& corpo, const QStringList& acoes, const QVariantMap& dicas,
                              int expira) {
    metodos_ << QStringLiteral("Notify");
    // Ids count up from 1, leaving 0 free for the protocol's "replaces nothing".
    const uint id = proximo_++;
    notificacoes_.push_back({id, app, substitui, icone, titulo, corpo, acoes, dicas, expira});
    return id;
}

QStringList ServidorDeAvisos::GetCapabilities() {
    metodos_ << QStringLiteral("GetCapabilities");
    return capacidades_;
}

void ServidorDeAvisos::CloseNotification(uint id) {
    metodos_ << QStringLiteral("CloseNotification");
    // Reason 3 is the protocol's code for a close requested by this call. The signal goes out at
    // once, even for an id that was never issued.
    fechar(id, 3);
}
