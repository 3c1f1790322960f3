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
// DBusActivatable=true: it owns the bundle identifier as a well-known name (taking it over from
// an older copy, and giving it up to a newer one) and exports org.freedesktop.Application at
// the path made from that name. Activate and Open are the user opening the application again;
// they call `aoReabrir` on the main thread. Open's files are not ours to open and are ignored;
// ActivateAction goes to the handler given to `aoAcionar` (an error without one). Calls from
// another user are refused. Other interfaces join this object as its D-Bus adaptors.
//
// When the bus itself started this process (to deliver the launcher's call), that first call is
// the launch, not a reopening, and does not call `aoReabrir`.
class AplicativoFreedesktop : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    AplicativoFreedesktop(QDBusConnection conexao, const QString& nome, std::function<void()> aoReabrir,
                          bool iniciadoPeloBarramento = false, QObject* pai = nullptr);
    ~AplicativoFreedesktop() override;

    // Whether the path and the name could be taken (the name may also come later, once an
    // older copy lets go of it).
    bool exportado() const { return exportado_; }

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
};

}  // namespace plataforma
