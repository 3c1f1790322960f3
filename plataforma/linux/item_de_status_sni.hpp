#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "plataforma/item_de_status.hpp"
#include "plataforma/linux/tipos_dbus_sni.hpp"

class QDBusServiceWatcher;
class QMenu;

namespace plataforma {

class MenuDBus;

// What decides how the desktop's host treats our menu.
struct AmbienteDoHost {
    QString desktopAtual = qEnvironmentVariable("XDG_CURRENT_DESKTOP");  // "ubuntu:GNOME", "KDE"...
    QString raizDoProc = QStringLiteral("/proc");  // to name the program that runs the watcher
};

// The item as our own StatusNotifierItem (org.kde.StatusNotifierItem at /StatusNotifierItem,
// bus name org.kde.StatusNotifierItem-<pid>-<n>), registered with org.kde.StatusNotifierWatcher
// whenever a watcher is on the bus, again each time one appears.
//
// The eye goes out both as a symbolic icon name in the bundle's icon theme (`caminhoDosIcones`,
// the folder holding hicolor/), which the host tints, and as pixmaps at 16, 22, 32 and 48 px in
// the palette's text colour. The title is the label beside it (XAyatanaLabel); the image's
// description and the status sentence are the tooltip. Nothing is signalled when nothing changed.
//
// Activate is a plain click; ContextMenu and SecondaryActivate are a right click, and the menu
// the click leads to opens where the host asked. Hosts that draw menus themselves (GNOME's
// AppIndicator extension: the desktop names GNOME or the watcher is gnome-shell) get the menu of
// the menu source exported at /MenuBar; all others get /NO_DBUSMENU and ask for ContextMenu, so
// they show our own menu with its view panel.
class ItemDeStatusSni : public QObject, public ItemDeStatus {
    Q_OBJECT
public:
    ItemDeStatusSni(QDBusConnection conexao, QString caminhoDosIcones, AmbienteDoHost ambiente = {});
    ~ItemDeStatusSni() override;
    ItemDeStatusSni(const ItemDeStatusSni&) = delete;
    ItemDeStatusSni& operator=(const ItemDeStatusSni&) = delete;

    void definirImagem(const ImagemDeStatus& imagem) override;
    void definirTitulo(const QString& titulo) override;
    void definirTextoDoEstado(const QString& texto) override;
    void aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) override;
    void mostrarMenu(QMenu& menu) override;

    // Where the exported menu is built from, anew each time the host is about to show it.
    void definirFonteDoMenu(std::function<std::unique_ptr<QMenu>()> fonte);

    enum class Registro {
        semWatcher,  // no watcher on the bus
        pedindo,     // asked the watcher, no answer yet
        registrado,  // taken by the watcher of the moment
        recusado,    // the watcher answered with an error, or not in time
    };
    Registro registro() const { return registro_; }
    bool registrado() const { return registro_ == Registro::registrado; }
    const QString& nomeNoBarramento() const { return nome_; }
    // The value of the Menu property: "/MenuBar" or "/NO_DBUSMENU".
    QString caminhoDoMenu() const;

    // Whether a host draws the menu itself: the desktop list (colon-separated) names GNOME, or
    // the watcher's program is gnome-shell.
    static bool hostDesenhaOMenu(const QString& desktopAtual, const QString& programaDoWatcher);

    static constexpr int tamanhosDoPixmap[] = {16, 22, 32, 48};
    static constexpr char guiaDoRotulo[] = " 0h00";

signals:
    void registroMudou();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    friend class AdaptadorSni;

    void registrar();
    void perdeuWatcher();
    void mudarRegistro(Registro novo);
    QString programaDoWatcher() const;
    void clicar(std::optional<CliqueNoItem> clique, std::optional<QPoint> ponto);
    void atualizarIcone(bool avisar);
    void atualizarDica(bool avisar);

    QDBusConnection conexao_;
    QString caminhoDosIcones_;
    AmbienteDoHost ambiente_;
    QString nome_;
    bool objetoRegistrado_ = false;
    class AdaptadorSni* adaptador_ = nullptr;
    MenuDBus* menu_ = nullptr;
    QDBusServiceWatcher* observador_ = nullptr;
    Registro registro_ = Registro::semWatcher;
    bool exportarMenu_ = false;
    unsigned geracao_ = 0;  // one per registration attempt; older answers are dropped

    std::optional<ImagemDeStatus> imagem_;
    QColor tinta_;
    QString titulo_;
    QString textoDoEstado_;
    QString nomeDoIcone_;
    sni::Pixmaps pixmaps_;
    sni::Dica dica_;
    std::function<void(std::optional<CliqueNoItem>)> aoClicar_;
    std::optional<QPoint> pontoDoMenu_;
};

}  // namespace plataforma
