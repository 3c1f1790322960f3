// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/energia/logind.hpp"

#include <QDBusArgument>
#include <QSet>
#include <unistd.h>
#include <utility>

#include "plataforma/energia.hpp"

namespace plataforma::energia {

namespace {

const QString caminho = QStringLiteral("/org/freedesktop/login1");
const QString interface = QStringLiteral("org.freedesktop.login1.Manager");

QSet<QString> partes(const QString& oQue) {
    const QStringList lista = oQue.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return {lista.begin(), lista.end()};
}

// Whether ListInhibitors' a(ssssuu) of (what, who, why, mode, uid, pid) holds a block lock of
// `oQue` made by this process.
bool listada(const QDBusMessage& resposta, const QString& oQue) {
    if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().size() != 1) return false;
    const auto argumento = resposta.arguments().first().value<QDBusArgument>();
    if (argumento.currentSignature() != QLatin1String("a(ssssuu)")) return false;
    const QSet<QString> queremos = partes(oQue);
    const auto nosso = static_cast<uint>(::getpid());
    bool achou = false;
    argumento.beginArray();
    while (!argumento.atEnd()) {
        QString que, quem, porque, modo;
        uint uid = 0, pid = 0;
        argumento.beginStructure();
        argumento >> que >> quem >> porque >> modo >> uid >> pid;
        argumento.endStructure();
        achou = achou || (pid == nosso && modo == QLatin1String("block") && partes(que) == queremos);
    }
    argumento.endArray();
    return achou;
}

}  // namespace

const QString Logind::servico = QStringLiteral("org.freedesktop.login1");

Logind::Logind(Contexto contexto, QString oQue) : Segurador(std::move(contexto)), oQue_(std::move(oQue)) {}

void Logind::devolver() {
    // The notifier may be the one reporting: it goes once the event loop is back.
    if (fechou_) {
        fechou_->setEnabled(false);
        fechou_.release()->deleteLater();
    }
    trava_ = QDBusUnixFileDescriptor();  // closes our end of the lock
    segura_ = false;
}

void Logind::pedir(AoSegurar aoSegurar, AoPerder aoPerder) {
    aoSegurar_ = std::move(aoSegurar);
    aoPerder_ = std::move(aoPerder);
    // logind keeps its locks across its own restarts: a new owner is asked again.
    vigiarDono(contexto().sistema, servico, [this](const QString& novo) {
        if (!trava_.isValid()) return;
        if (novo.isEmpty()) return;  // the descriptor tells if the lock went with it
        conferir();
    });

    QDBusMessage chamada = QDBusMessage::createMethodCall(servico, caminho, interface, QStringLiteral("Inhibit"));
    chamada << oQue_ << contexto().nome << contexto().nome << QStringLiteral("block");
    // A lock handed over after we stopped wanting it closes with the answer.
    chamar(contexto().sistema, chamada, [this](const QDBusMessage& resposta) {
        if (resposta.type() != QDBusMessage::ReplyMessage || resposta.arguments().size() != 1) {
            const bool erro = resposta.type() == QDBusMessage::ErrorMessage;
            return aoSegurar_(erro ? codigoDoErro(resposta) : Energia::erroDoBarramento, porqueDoErro(resposta));
        }
        trava_ = resposta.arguments().first().value<QDBusUnixFileDescriptor>();
        if (!trava_.isValid()) return aoSegurar_(Energia::erroDoBarramento, QStringLiteral("no descriptor"));
        // Our end is the writing end of a pipe: it turns readable (an error) only once logind
        // has closed the other end.
        fechou_ = std::make_unique<QSocketNotifier>(trava_.fileDescriptor(), QSocketNotifier::Read);
        connect(fechou_.get(), &QSocketNotifier::activated, this, [this] {
            fechou_->setEnabled(false);
            trava_ = QDBusUnixFileDescriptor();
            if (segura_) {
                segura_ = false;
                aoPerder_(QStringLiteral("logind closed the lock"));
            } else {
                aoSegurar_(Energia::recusada, QStringLiteral("logind closed the lock"));
            }
        });
        conferir();
    });
}

void Logind::conferir() {
    chamar(contexto().sistema,
           QDBusMessage::createMethodCall(servico, caminho, interface, QStringLiteral("ListInhibitors")),
           [this](const QDBusMessage& resposta) {
               if (!trava_.isValid()) return;
               const bool listada_ = listada(resposta, oQue_);
               if (listada_ && !segura_) {
                   segura_ = true;
                   aoSegurar_(Energia::criada, {});
               } else if (!listada_ && segura_) {
                   segura_ = false;
                   aoPerder_(QStringLiteral("not in ListInhibitors"));
               } else if (!listada_) {
                   aoSegurar_(Energia::recusada, QStringLiteral("not in ListInhibitors"));
               }
           });
}

}  // namespace plataforma::energia
