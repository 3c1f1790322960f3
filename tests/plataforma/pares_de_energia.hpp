// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QThread>
#include <QVariantMap>
#include <QDBusArgument>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

// Test stand-ins for the services that hold power assertions: the desktop portal's Inhibit, the
// ScreenSaver idle inhibition, PowerDevil, gnome-session and logind. They run on a thread of their own (Pares) so that the
// adapter's blocking calls from the test's thread get answered.

// Every call the peers received, in the order they received it, shared by all peers of a test.
class Registro {
public:
    void anotar(std::string linha);
    std::vector<std::string> linhas() const;
    // Waits until `condicao` holds for the lines, at most `limite`.
    bool esperar(const std::function<bool(const std::vector<std::string>&)>& condicao,
                 std::chrono::milliseconds limite) const;

private:
    mutable std::mutex tranca_;
    mutable std::condition_variable mudou_;
    std::vector<std::string> linhas_;
};

// How a peer answers its creating method.
enum class Resposta { aceitar, erro, calar };

// org.freedesktop.portal.Inhibit at /org/freedesktop/portal/desktop. Each accepted Inhibit
// exports a Request at the handle the real portal would use, which only its caller may Close.
// Like the real portal, it answers the call with the handle at once and tells its backend's
// verdict later, as the request's Response: 0 when the backend takes every flag asked for, 2
// otherwise (xdg-desktop-portal-gtk takes idle, 8, alone).
class PortalDeTeste : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Inhibit")
public:
    PortalDeTeste(QDBusConnection barramento, Registro& registro) : barramento_(barramento), registro_(registro) {}

    std::atomic<Resposta> resposta{Resposta::aceitar};
    // The flags its backend takes.
    std::atomic<uint> aceitas{15};
    // How long after the call the verdict comes, in milliseconds; and whether it comes at all
    // (older portals never send it).
    std::atomic<int> atrasoDoVeredito{0};
    std::atomic<bool> daVeredito{true};
    // How long the answer to the call itself takes, in milliseconds: longer than the verdict's
    // wait, and the verdict comes before the handle.
    std::atomic<int> atrasoDoPedido{0};

    struct Pedido {
        QString caminho, ficha, remetente;
        uint bandeiras;
        QVariantMap opcoes;
    };
    std::vector<Pedido> pedidos() const;
    // Handles exported now (made and not yet closed).
    std::vector<QString> abertos() const;

public slots:
    QDBusObjectPath Inhibit(const QString& window, uint flags, const QVariantMap& options);

private:
    friend class PedidoDeTeste;
    void fechou(const QString& caminho);
    void darVeredito(const QString& caminho, uint flags);

    QDBusConnection barramento_;
    Registro& registro_;
    mutable std::mutex tranca_;
    std::vector<Pedido> pedidos_;
    std::vector<QString> abertos_;
    std::vector<QDBusMessage> semResposta_;
};

class PedidoDeTeste : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Request")
public:
    PedidoDeTeste(PortalDeTeste& portal, QString caminho, QString dono)
        : QObject(&portal), portal_(portal), caminho_(std::move(caminho)), dono_(std::move(dono)) {}

public slots:
    void Close();

private:
    PortalDeTeste& portal_;
    QString caminho_;
    QString dono_;
};

// org.freedesktop.ScreenSaver at /org/freedesktop/ScreenSaver; cookies count up from 0. Like
// xscreensaver, it refuses a call without an application name.
class ProtetorDeTelaDeTeste : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit ProtetorDeTelaDeTeste(Registro& registro) : registro_(registro) {}

    std::atomic<Resposta> resposta{Resposta::aceitar};

public slots:
    uint Inhibit(const QString& application_name, const QString& reason_for_inhibit);
    void UnInhibit(uint cookie);

private:
    Registro& registro_;
    uint proximo_ = 0;
};

// What a desktop service holds for its callers, each hold dropped when its caller leaves the
// bus, as PowerDevil and gnome-session do.
class Inibicoes : public QObject {
    Q_OBJECT
public:
    struct Uma {
        uint biscoito;
        QString dono;  // the caller's unique name
        uint tipos;
        QString app, motivo;
        bool valendo;  // enforced already
    };
    Inibicoes(QDBusConnection barramento, QObject* pai);

    uint juntar(const QString& dono, uint tipos, const QString& app, const QString& motivo, bool valendo);
    // Whether it was there.
    bool tirar(uint biscoito);
    void valer(uint biscoito);
    std::vector<Uma> todas() const;
    // Called after each change, on the peers' thread.
    std::function<void()> aoMudar;

private:
    QDBusConnection barramento_;
    mutable std::mutex tranca_;
    std::vector<Uma> lista_;
    uint proximo_ = 1;
    class QDBusServiceWatcher* vigia_;
};

struct ParDeTextos {
    QString a, b;
};

// One line of logind's ListInhibitors.
struct TravaListada {
    QString oQue, quem, porque, modo;
    uint uid, pid;
};

// PowerDevil's org.kde.Solid.PowerManagement.PolicyAgent at
// /org/kde/Solid/PowerManagement/PolicyAgent. Like PowerDevil, it enforces an inhibition
// `atraso` ms after it answers (PowerDevil waits 5 s), and then tells InhibitionsChanged.
class PowerDevilDeTeste : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.Solid.PowerManagement.PolicyAgent")
public:
    PowerDevilDeTeste(QDBusConnection barramento, Registro& registro);

    std::atomic<Resposta> resposta{Resposta::aceitar};
    std::atomic<int> atraso{100};
    // The policies it enforces: an odd PowerDevil answers for the others and holds nothing.
    std::atomic<uint> aplicadas{7};
    Inibicoes* inibicoes() { return inibicoes_; }
    // Drops every inhibition, as PowerDevil does when the one who asked is gone.
    void soltarTudo();

public slots:
    uint AddInhibition(uint types, const QString& appName, const QString& reason);
    void ReleaseInhibition(uint cookie);
    bool HasInhibition(uint types);
    QList<ParDeTextos> ListInhibitions();

private:
    void mudou();

    QDBusConnection barramento_;
    Registro& registro_;
    Inibicoes* inibicoes_;
};

// gnome-session's org.gnome.SessionManager at /org/gnome/SessionManager: Inhibit refuses an
// empty application id, as gnome-session does; IsInhibited is true when any hold has any of
// the flags asked about.
class SessaoGnomeDeTeste : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
public:
    SessaoGnomeDeTeste(QDBusConnection barramento, Registro& registro);

    std::atomic<Resposta> resposta{Resposta::aceitar};
    Inibicoes* inibicoes() { return inibicoes_; }
    void soltarTudo();

public slots:
    uint Inhibit(const QString& app_id, uint toplevel_xid, const QString& reason, uint flags);
    void Uninhibit(uint inhibit_cookie);
    bool IsInhibited(uint flags);

private:
    QDBusConnection barramento_;
    Registro& registro_;
    Inibicoes* inibicoes_;
};

// org.freedesktop.login1.Manager at /org/freedesktop/login1. Each lock handed out is the write
// end of a pipe whose read end the peer keeps, so the test sees when the last copy is closed;
// ListInhibitors lists the locks whose write end is still open, with the caller's pid, and
// `what` in logind's own order ("sleep:idle").
class LogindDeTeste : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit LogindDeTeste(Registro& registro);
    ~LogindDeTeste() override;

    std::atomic<Resposta> resposta{Resposta::aceitar};
    // Refuses "sleep" locks, as polkit does for users outside an active session.
    std::atomic<bool> negarSono{false};
    // Hands the lock out without keeping it: ListInhibitors never shows it.
    std::atomic<bool> esquecer{false};

    std::size_t travasEntregues() const;
    // Whether every copy of lock `i` is closed, waiting for it at most `limite`.
    bool fechada(std::size_t i, std::chrono::milliseconds limite) const;
    // The whats of the locks held now, in logind's words.
    std::vector<std::string> seguras() const;
    // Closes its end of every lock, as logind does when it goes.
    void fecharTudo();

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);
    QList<TravaListada> ListInhibitors();

private:
    struct Trava {
        int leitura;  // -1 once closed here
        QString oQue, quem, porque, modo;
        uint uid, pid;
        bool listada;
    };
    Registro& registro_;
    mutable std::mutex tranca_;
    std::vector<Trava> travas_;
};

// The peers of one test and the thread that serves them. Peers are made on that thread and
// destroyed with this object.
class Pares {
public:
    Pares();
    ~Pares();
    Pares(const Pares&) = delete;
    Pares& operator=(const Pares&) = delete;

    Registro registro;

    // Owns `servico` on `barramento` and exports a new peer at `caminho`; a null `caminho`
    // only takes the name.
    PortalDeTeste* portal(QDBusConnection barramento, const QString& caminho = "/org/freedesktop/portal/desktop");
    ProtetorDeTelaDeTeste* protetorDeTela(QDBusConnection barramento);
    LogindDeTeste* logind(QDBusConnection barramento);
    PowerDevilDeTeste* powerDevil(QDBusConnection barramento);
    SessaoGnomeDeTeste* sessaoGnome(QDBusConnection barramento);

private:
    void noFio(const std::function<void()>& tarefa);
    static void publicar(QDBusConnection& barramento, const QString& servico, const QString& caminho, QObject* par);
    // A new peer made on the peers' thread, exported at `caminho` and owning `servico`.
    template <class Par, class... Args>
    Par* fazer(QDBusConnection barramento, const QString& servico, const QString& caminho, Args&&... args) {
        Par* par = nullptr;
        noFio([&] {
            par = new Par(std::forward<Args>(args)...);
            par->setParent(raiz_);
        });
        publicar(barramento, servico, caminho, par);
        return par;
    }

    QThread fio_;
    QObject* raiz_;
};

QDBusArgument& operator<<(QDBusArgument& arg, const ParDeTextos& par);
const QDBusArgument& operator>>(const QDBusArgument& arg, ParDeTextos& par);
Q_DECLARE_METATYPE(ParDeTextos)
QDBusArgument& operator<<(QDBusArgument& arg, const TravaListada& t);
const QDBusArgument& operator>>(const QDBusArgument& arg, TravaListada& t);
Q_DECLARE_METATYPE(TravaListada)
