// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "plataforma/item_de_status.hpp"
#include "plataforma/linux/item_de_status/menu_unico.hpp"
#include "plataforma/linux/item_de_status/tipos_dbus_sni.hpp"

class QDBusServiceWatcher;
class QMenu;

namespace plataforma {

class MenuDBus;

// What decides how the desktop's host treats our menu.
struct AmbienteDoHost {
    QString desktopAtual = qEnvironmentVariable("XDG_CURRENT_DESKTOP");  // "ubuntu:GNOME", "KDE"...
    QString raizDoProc = QStringLiteral("/proc");  // to name the program that runs the watcher
    // Qt's platform plugin: on "wayland" no menu of ours can open as a popup at the bar (a
    // popup needs a window of ours to hang from), so hosts that can draw the exported menu get it.
    QString plataformaGrafica = QGuiApplication::platformName();
    // On xcb inside a Wayland session a click on a Wayland surface (the panel, the desktop)
    // never reaches an X client, so our popup cannot close on it: Plasma draws the exported menu.
    bool atravesDoXWayland = MenuUnico::atravesDoXWayland();
};

// The item as our own StatusNotifierItem (org.kde.StatusNotifierItem at /StatusNotifierItem,
// bus name org.kde.StatusNotifierItem-<pid>-<n>), registered with org.kde.StatusNotifierWatcher
// whenever a watcher is on the bus, again each time one appears.
//
// The eye goes out both as a symbolic icon name in the bundle's icon theme (`caminhoDosIcones`,
// the folder holding hicolor/), which the host tints, and as pixmaps from 16 to 64 px in the
// palette's text colour with a contour that stands out against it (plataforma/linux/item_de_status/selo.hpp),
// for hosts that draw them as they are. The title is the label beside it (XAyatanaLabel); the image's
// description and the status sentence are the tooltip. Changes made together go out as one
// signal each, from the event loop; nothing is signalled when nothing changed.
//
// Hosts differ (see `Host`): Plasma asks for ContextMenu when no menu is exported, so there the
// item exports none and our own menu with its view panel opens, unless we run on the Wayland
// platform, where our menu could only be a window of its own, or on xcb through XWayland, where
// it could not close on a click outside: then Plasma draws the exported one; every other host gets the menu of the menu source exported at /MenuBar and draws it
// itself. A host that still asks for our menu on the Wayland platform (swaybar, which draws no
// exported menu) gets none: a line in the log says why, and no window opens. Activate is a plain click,
// ContextMenu a right click; the middle click (SecondaryActivate) does nothing. Where the host
// draws no label, the remaining time is drawn into the pixmaps as a badge, and the icon name is
// left empty meanwhile, so that hosts which prefer names draw the pixmaps.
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
    void definirSelo(const QString& selo) override;
    void aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) override;
    void mostrarMenu(const MontarMenu& montar) override;
    // Where the host draws the exported menu, it is built anew from the event loop (once for
    // every change made together) and the host is told when it shows something else now.
    void menuMudou() override;
    bool menuAberto() const { return menuAberto_.aberto(); }
    QMenu* menuAtual() const { return menuAberto_.menu(); }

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

    // What the host of the moment does with the item, told by the program that runs the watcher
    // (`programaDoWatcher`, as /proc/<pid>/comm names it) or the desktop's names (colon-separated).
    struct Host {
        bool pedeOMenu = false;     // Plasma (kded5/kded6/plasmashell, or a KDE desktop): ContextMenu
        bool desenhaRotulo = false; // GNOME's AppIndicator extension and Ayatana's service: XAyatanaLabel
        // waybar and swaybar draw a named icon as its file is, black on their dark bars: they
        // are given no name, and draw our pixmaps, whose contour shows on any bar.
        bool semTinta = false;
        bool operator==(const Host&) const = default;
    };
    static Host host(const QString& desktopAtual, const QString& programaDoWatcher,
                     const QString& plataformaGrafica = QStringLiteral("xcb"), bool atravesDoXWayland = false);
    // Whether our own menu can open as a popup at the bar here: not on the Wayland platform.
    static bool popupPossivel(const QString& plataformaGrafica) { return plataformaGrafica != u"wayland"; }
    const Host& hostAtual() const { return host_; }

    // Up to what a panel at twice the scale asks for (32 px points on a 64 px icon).
    static constexpr int tamanhosDoPixmap[] = {16, 22, 24, 32, 48, 64};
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
    void atualizarIcone();
    const sni::Pixmaps& pixmaps() const;
    void atualizarDica();
    void avisar(unsigned sinal);
    void enviarSinais();

    QDBusConnection conexao_;
    QString caminhoDosIcones_;
    AmbienteDoHost ambiente_;
    QString nome_;
    bool objetoRegistrado_ = false;
    class AdaptadorSni* adaptador_ = nullptr;
    MenuDBus* menu_ = nullptr;
    QDBusServiceWatcher* observador_ = nullptr;
    Registro registro_ = Registro::semWatcher;
    Host host_;
    unsigned geracao_ = 0;  // one per registration attempt; older answers are dropped

    std::optional<ImagemDeStatus> imagem_;
    QColor tinta_;
    QString titulo_;
    QString selo_;
    QString textoDoEstado_;
    QString nomeDoIcone_;
    // What the pixmaps show; they are drawn when a host first reads them, so an item no watcher
    // took (the tray icon stands in for it) draws none.
    struct Desenho {
        ImagemDeStatus imagem;  // without its name and description, which are not drawn
        QString selo;
        QColor tinta;
        bool operator==(const Desenho&) const = default;
    };
    std::optional<Desenho> desenho_;
    mutable std::optional<sni::Pixmaps> pixmaps_;
    sni::Dica dica_;
    std::function<void(std::optional<CliqueNoItem>)> aoClicar_;
    std::optional<QPoint> pontoDoMenu_;
    QString token_;  // the host's activation token for the click it is about to send
    MenuUnico menuAberto_;
    unsigned sinaisPendentes_ = 0;
    bool menuPendente_ = false;
};

}  // namespace plataforma
