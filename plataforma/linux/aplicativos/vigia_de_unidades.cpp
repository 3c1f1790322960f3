// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/vigia_de_unidades.hpp"

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>

#include "plataforma/linux/aplicativos/unidade_de_app.hpp"

namespace plataforma {

namespace {

// An answer later than this is not waited for: the scan runs without it.
constexpr int limiteDaPerguntaMs = 1000;

QDBusMessage chamada(const char* metodo) {
    auto m = QDBusMessage::createMethodCall(QString::fromLatin1(VigiaDeUnidades::servico),
                                            QString::fromLatin1(VigiaDeUnidades::caminho),
                                            QString::fromLatin1(VigiaDeUnidades::interface), QString::fromLatin1(metodo));
    // Where no manager runs, the bus is not to start one (its activation file only fails).
    m.setAutoStartService(false);
    return m;
}

}  // namespace

// The order of the fields is the wire format (string, unsigned, string); the reading operator must
// keep to the same order.
QDBusArgument& operator<<(QDBusArgument& argumento, const ProcessoDaUnidade& p) {
    argumento.beginStructure();
    argumento << p.cgroup << p.pid << p.comando;
    argumento.endStructure();
    return argumento;
}

const QDBusArgument& operator>>(const QDBusArgument& argumento, ProcessoDaUnidade& p) {
    argumento.beginStructure();
    argumento >> p.cgroup >> p.pid >> p.comando;
    argumento.endStructure();
    return argumento;
}

VigiaDeUnidades::VigiaDeUnidades(QDBusConnection barramento,
                                 std::function<void(const std::vector<std::int64_t>&)> aoIniciar)
    : barramento_(std::move(barramento)), aoIniciar_(std::move(aoIniciar)) {
    // The entry and the list of entries are separate types to Qt's D-Bus layer, so each is
    // registered, before any call goes out.
    qDBusRegisterMetaType<ProcessoDaUnidade>();
    qDBusRegisterMetaType<QList<ProcessoDaUnidade>>();
    // Without a connection ligado_ stays false, and desligar() then leaves the bus alone.
    if (!barramento_.isConnected()) return;
    // The handlers are in place before the subscription is asked for, so no signal it brings can
    // arrive unheard.
    ligarSinais(true);
    // The manager sends these signals only while some client is subscribed.
    barramento_.asyncCall(chamada("Subscribe"));
}

VigiaDeUnidades::~VigiaDeUnidades() { desligar(); }

void VigiaDeUnidades::ligarSinais(bool ligar) {
    const QString s = QString::fromLatin1(servico), c = QString::fromLatin1(caminho), i = QString::fromLatin1(interface);
    if (ligar) {
        ligado_ = barramento_.connect(s, c, i, QStringLiteral("UnitNew"), this, SLOT(unidadeNova(QDBusMessage)));
        // The connect call stands left of the ||, so it runs even when the first one succeeded.
        // One accepted signal is enough to set ligado_, and desligar() then undoes both.
        ligado_ = barramento_.connect(s, c, i, QStringLiteral("JobRemoved"), this, SLOT(trabalhoTerminado(QDBusMessage))) ||
                  ligado_;
    } else {
        barramento_.disconnect(s, c, i, QStringLiteral("UnitNew"), this, SLOT(unidadeNova(QDBusMessage)));
        barramento_.disconnect(s, c, i, QStringLiteral("JobRemoved"), this, SLOT(trabalhoTerminado(QDBusMessage)));
    }
}

// Also run by the destructor, so it must bear a second call: ligado_ is cleared on the first, and
// later ones return early. The callback is dropped before that check, because answers under way
// test it when they arrive.
void VigiaDeUnidades::desligar() {
    aoIniciar_ = nullptr;
    if (!ligado_) return;
    ligado_ = false;
    ligarSinais(false);
    if (barramento_.isConnected()) barramento_.asyncCall(chamada("Unsubscribe"));
}

void VigiaDeUnidades::unidadeNova(const QDBusMessage& sinal) {
    // UnitNew(s id, o unit)
    if (!sinal.arguments().isEmpty()) perguntar(sinal.arguments().at(0).toString());
}

// A removed job is reported whatever its result; the question that follows shows what the unit
// really holds.
void VigiaDeUnidades::trabalhoTerminado(const QDBusMessage& sinal) {
    // JobRemoved(u id, o job, s unit, s result)
    if (sinal.arguments().size() >= 3) perguntar(sinal.arguments().at(2).toString());
}

// Both signals end here, so one start may be asked about, and reported, more than once. The
// candidate IDs themselves are not used: an empty list only tells that the unit is not an
// application's.
void VigiaDeUnidades::perguntar(const QString& unidade) {
    if (!aoIniciar_ || UnidadeDeApp::candidatos(unidade.toStdString()).empty()) return;
    auto pergunta = chamada("GetUnitProcesses");
    pergunta << unidade;
    // The watcher is a child of this object, so a question still open goes away with it; otherwise
    // it deletes itself once answered.
    auto* vigia = new QDBusPendingCallWatcher(barramento_.asyncCall(pergunta, limiteDaPerguntaMs), this);
    connect(vigia, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* v) {
        v->deleteLater();
        std::vector<std::int64_t> pids;
        // An error or a timeout leaves the list empty, and the callback still runs: a start is
        // reported even when its processes are unknown.
        const QDBusMessage resposta = v->reply();
        if (resposta.type() == QDBusMessage::ReplyMessage && !resposta.arguments().isEmpty()) {
            // The argument arrives still marshalled; the cast reads it through the operator>>
            // above, entry by entry.
            const auto lista = qdbus_cast<QList<ProcessoDaUnidade>>(resposta.arguments().front());
            for (const auto& p : lista) {
                if (p.pid > 0) pids.push_back(p.pid);
            }
        }
        // Copied: the call may end this watch.
        if (const auto aoIniciar = aoIniciar_) aoIniciar(pids);
    });
}

}  // namespace plataforma
