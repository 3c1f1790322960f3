// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/item_de_status/item_de_status_linux.hpp"


#include "plataforma/linux/item_de_status/item_de_status_bandeja.hpp"

namespace plataforma {

// Presents two possible status items as one: every setter keeps a copy of its value and passes it
// to the StatusNotifierItem and, if there is one, to the tray icon. Each registration change runs
// escolher, which makes or drops the tray icon and fills a new one from those copies. Clicks from
// either side meet in clicou, and menus from either side are tracked through menu_, so that a
// switch can wait until a tray menu is gone.
ItemDeStatusLinux::ItemDeStatusLinux(QDBusConnection conexao, QString caminhoDosIcones, AmbienteDoHost ambiente,
                                     CriarBandeja criarBandeja)
    : sni_(std::move(conexao), std::move(caminhoDosIcones), std::move(ambiente)),
      criarBandeja_(std::move(criarBandeja)) {
    if (!criarBandeja_) criarBandeja_ = [] { return std::make_unique<ItemDeStatusBandeja>(); };
    sni_.aoClicar([this](std::optional<CliqueNoItem> clique) { clicou(clique); });
    connect(&sni_, &ItemDeStatusSni::registroMudou, this, &ItemDeStatusLinux::escolher);
    // The registration may have changed inside sni_'s constructor, before the connection above,
    // and with no watcher no signal comes at all; this call covers both.
    escolher();
}

// Still connected, the destroyed handler would write menuNaBandeja_ and queue escolher on an
// object already being torn down.
ItemDeStatusLinux::~ItemDeStatusLinux() {
    // The open menu goes with the side that opened it, after this object's own fields.
    if (menu_) disconnect(menu_, nullptr, this, nullptr);
}

void ItemDeStatusLinux::definirImagem(const ImagemDeStatus& imagem) {
    imagem_ = imagem;
    sni_.definirImagem(imagem);
    if (bandeja_) bandeja_->definirImagem(imagem);
}

void ItemDeStatusLinux::definirTitulo(const QString& titulo) {
    titulo_ = titulo;
    sni_.definirTitulo(titulo);
    if (bandeja_) bandeja_->definirTitulo(titulo);
}

void ItemDeStatusLinux::definirSelo(const QString& selo) {
    selo_ = selo;
    sni_.definirSelo(selo);
    if (bandeja_) bandeja_->definirSelo(selo);
}

void ItemDeStatusLinux::definirTextoDoEstado(const QString& texto) {
    textoDoEstado_ = texto;
    sni_.definirTextoDoEstado(texto);
    if (bandeja_) bandeja_->definirTextoDoEstado(texto);
}

void ItemDeStatusLinux::aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) {
    // Neither side is told: both call clicou, which reads this field at each click, so the
    // callback survives a switch.
    aoClicar_ = std::move(callback);
}

void ItemDeStatusLinux::mostrarMenu(const MontarMenu& montar) {
    if (menuAberto()) {
        fecharMenu();
        return;
    }
    const bool naBandeja = bandeja_ != nullptr;
    // montar is held by reference, so this wrapper may only run before mostrarMenu returns.
    const MontarMenu acompanhado = [this, &montar, naBandeja]() -> std::unique_ptr<QMenu> {
        std::unique_ptr<QMenu> menu = montar ? montar() : nullptr;
        if (!menu) return menu;
        menu_ = menu.get();
        menuNaBandeja_ = naBandeja;
        // Queued because escolher may delete the tray icon, which could still be in the middle of
        // destroying this very menu.
        connect(menu.get(), &QObject::destroyed, this, [this] {
            menuNaBandeja_ = false;
            // A switch that came while the menu was open.
            QMetaObject::invokeMethod(this, &ItemDeStatusLinux::escolher, Qt::QueuedConnection);
        });
        return menu;
    };
    if (bandeja_)
        bandeja_->mostrarMenu(acompanhado);
    else
        sni_.mostrarMenu(acompanhado);
}

void ItemDeStatusLinux::definirFonteDoMenu(std::function<std::unique_ptr<QMenu>()> fonte) {
    sni_.definirFonteDoMenu(std::move(fonte));
}

void ItemDeStatusLinux::escolher() {
    using R = ItemDeStatusSni::Registro;
    const R registro = sni_.registro();
    if (registro == R::registrado) {
        // With its menu open the tray icon stays for now; the menu's destroyed handler runs
        // escolher again and drops it then.
        if (bandeja_ && !menuNaBandeja_) bandeja_.reset();
        return;
    }
    // While the watcher's answer is pending, an existing tray icon stays and none is made; a
    // refusal or a missing watcher goes on to make one.
    if (registro == R::pedindo || bandeja_) return;

    bandeja_ = criarBandeja_();
    if (!bandeja_) return;
    bandeja_->aoClicar([this](std::optional<CliqueNoItem> clique) { clicou(clique); });
    if (imagem_) bandeja_->definirImagem(*imagem_);
    bandeja_->definirTitulo(titulo_);
    bandeja_->definirSelo(selo_);
    bandeja_->definirTextoDoEstado(textoDoEstado_);
}

void ItemDeStatusLinux::fecharMenu() {
    // menu_ is set until the menu is destroyed, not just closed, so it may point to one already
    // hidden.
    if (menu_ && menu_->isVisible()) menu_->close();
}

void ItemDeStatusLinux::clicou(std::optional<CliqueNoItem> clique) {
    // While our menu is open, a click on the eye only closes it, as a host's own menu closes:
    // where the host tells us of that click (a Wayland bar), the click neither toggles nor
    // opens the menu again.
    if (menuAberto()) {
        fecharMenu();
        return;
    }
    if (aoClicar_) aoClicar_(clique);
}

}  // namespace plataforma
