// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace plataforma::energia {

// Hands each signal it is connected to over to a function, with the whole message.
class OuvinteDeSinal : public QObject {
    Q_OBJECT
public:
    OuvinteDeSinal(std::function<void(const QDBusMessage&)> aoOuvir, QObject* pai)
        : QObject(pai), aoOuvir_(std::move(aoOuvir)) {}

public slots:
    void ouvir(const QDBusMessage& mensagem) { aoOuvir_(mensagem); }

private:
    std::function<void(const QDBusMessage&)> aoOuvir_;
};

// What every holder is given: the buses, who we are, and how long to wait.
struct Contexto {
    QDBusConnection sessao;
    QDBusConnection sistema;
    QString idDoApp;          // our desktop-file id: the desktop names its holders by it
    QString nome;             // the name the user sees ("Nembra")
    int espera;               // for one call, in milliseconds
    int esperaDaConferencia;  // for the desktop's state to show a hold it took
    // Outlives every holder: late answers to calls in flight are given back from there.
    QObject* sobrevida;
};

// One hold through one service of the desktop: asked for, checked in the desktop's own state
// where the service publishes one, and watched while held. Going away gives back what it holds,
// also what its calls still in flight hand over later.
class Segurador : public QObject {
public:
    // `codigo` is Energia::criada once the hold is in place (and checked, where it can be), or a
    // refusal with `porque` saying what was refused.
    using AoSegurar = std::function<void(std::int32_t codigo, const QString& porque)>;
    using AoPerder = std::function<void(const QString& porque)>;

    explicit Segurador(Contexto contexto) : contexto_(std::move(contexto)) {}
    // Each holder's destructor calls soltar().
    ~Segurador() override = default;
    Segurador(const Segurador&) = delete;
    Segurador& operator=(const Segurador&) = delete;

    // aoSegurar comes once; aoPerder at most once after a hold, when the desktop lets go of it.
    // Neither comes after the holder is gone.
    virtual void pedir(AoSegurar aoSegurar, AoPerder aoPerder) = 0;
    // Whether the hold was seen in the desktop's own state, not only in the service's answer.
    virtual bool conferido() const = 0;
    // Gives back at once what is held; nothing more is reported, and what calls still in flight
    // hand over later is given back as it comes.
    void soltar() {
        if (!*vivo_) return;
        *vivo_ = false;
        devolver();
    }

protected:
    // Gives back what is held now.
    virtual void devolver() = 0;
    bool vivo() const { return *vivo_; }

    using AoResponder = std::function<void(const QDBusMessage& resposta)>;

    // Calls without activating anything, and waits at most `espera`. `aoResponder` runs while
    // this holder lives; `aoSobrar` gets the answer instead once it is gone, to give back what it
    // hands over.
    void chamar(QDBusConnection barramento, QDBusMessage chamada, AoResponder aoResponder, AoResponder aoSobrar = {});
    // Calls `metodos` (each a call) together and hands the answers over in the same order, once
    // all are in.
    void chamarTodos(QDBusConnection barramento, std::vector<QDBusMessage> chamadas,
                     std::function<void(const std::vector<QDBusMessage>&)> aoResponder);

    // `aoMudar` with the new owner (empty when none) whenever `servico` changes hands on
    // `barramento`, while this holder lives.
    void vigiarDono(QDBusConnection barramento, const QString& servico, std::function<void(const QString&)> aoMudar);
    // `aoOuvir` for each signal `sinal` of `interface` from `servico` at `caminho`, while this
    // holder lives. Only the service's current owner is heard: the bus routes by the name.
    void ouvir(QDBusConnection barramento, const QString& servico, const QString& caminho, const QString& interface,
               const QString& sinal, std::function<void(const QDBusMessage&)> aoOuvir);

    const Contexto& contexto() const { return contexto_; }

private:
    Contexto contexto_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
};

// Calls without activating anything and waits at most `espera`; `aoResponder` gets the answer
// from the event loop, unless `pai` is gone by then.
void chamarSemAtivar(QDBusConnection barramento, QDBusMessage chamada, int espera, QObject* pai,
                     std::function<void(const QDBusMessage& resposta)> aoResponder);

// Whether `resposta` is an error because nobody is there to answer (no owner, no such object or
// method, no bus), because the call ran out of time, or otherwise; as Energia's codes.
std::int32_t codigoDoErro(const QDBusMessage& resposta);
// The error's name, for the log.
QString porqueDoErro(const QDBusMessage& resposta);

}  // namespace plataforma::energia
