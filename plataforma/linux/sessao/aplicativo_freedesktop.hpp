// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace plataforma {

// The running application on the session bus, the way launchers reach a desktop entry with
// DBusActivatable=true: org.freedesktop.Application at the path made from the bundle
// identifier, on the connection that owns the identifier as a well-known name (the one-copy
// rule asks for the name; the object is exported before, so the first call finds it). Activate
// and Open are the user opening the application again, also a second start of the same bundle
// handing over; they call the reopening handler on the main thread, or, while none is set yet
// (start-up), once it is set. Open's files are not ours to open and are ignored; ActivateAction
// goes to the handler given to `aoAcionar` (an error without one). Calls from another user are
// refused. Other interfaces join this object as its D-Bus adaptors.
//
// When the bus itself started this process (to deliver the launcher's call), that first call is
// the launch, not a reopening, and does not call `aoReabrir`.
class AplicativoFreedesktop : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    AplicativoFreedesktop(QDBusConnection conexao, const QString& nome, bool iniciadoPeloBarramento = false,
                          QObject* pai = nullptr);
    ~AplicativoFreedesktop() override;

    // Whether the object could be exported.
    bool exportado() const { return exportado_; }
    // Sets who handles a reopening; one that came before is handed over now.
    void aoReabrir(std::function<void()> aoReabrir);

    // Runs a desktop entry's action: none when done, else why it was refused.
    using Acao = std::function<std::optional<QString>(const QString& nome, const QVariantList& parametro)>;
    void aoAcionar(Acao acao) { aoAcionar_ = std::move(acao); }

    // A call of one of the adaptors arrived: when the bus started this process, that call was
    // what it started it for, and the launcher's next Activate is the user's.
    void atendeuOutraInterface() { esperandoALancadora_ = false; }

    const QDBusConnection& conexao() const { return conexao_; }
    const QString& caminho() const { return caminho_; }

    // "/com/example/App" for "com.example.App"; "-" becomes "_".
    static QString caminhoDoObjeto(const QString& nome);
    // Whether the session bus started this process, read once from the variables dbus-daemon
    // sets for a service it starts, which are then removed so programs we start do not inherit
    // them.
    static bool consumirInicioPeloBarramento();

public slots:
    void Activate(const QVariantMap& platform_data);
    void Open(const QStringList& uris, const QVariantMap& platform_data);
    void ActivateAction(const QString& action_name, const QVariantList& parameter, const QVariantMap& platform_data);

private:
    bool chamadaDoUsuario();
    void reabrir(const QVariantMap& dados);

    QDBusConnection conexao_;
    QString nome_;
    QString caminho_;
    std::function<void()> aoReabrir_;
    Acao aoAcionar_;
    bool esperandoALancadora_;
    QElapsedTimer desdeOInicio_;
    bool exportado_ = false;
    bool pendente_ = false;
};

}  // namespace plataforma
