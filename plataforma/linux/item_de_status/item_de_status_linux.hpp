// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDBusConnection>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "plataforma/item_de_status.hpp"
#include "plataforma/linux/item_de_status/item_de_status_sni.hpp"

class QMenu;

namespace plataforma {

// The status item on a Linux desktop: our StatusNotifierItem while a watcher has taken it,
// the tray icon (XEmbed) otherwise, switching whenever a watcher appears or goes away. The
// StatusNotifierItem always knows the last image, title and status sentence; a tray icon made
// on a switch is given them at once, and is dropped when the watcher takes the item.
//
// While a watcher is answering our first registration nothing is shown, and no tray icon is
// made then: Qt decides once, at its first tray icon, whether every tray icon of the process
// goes through the watcher, and that one must not.
class ItemDeStatusLinux : public QObject, public ItemDeStatus {
    Q_OBJECT
public:
    using CriarBandeja = std::function<std::unique_ptr<ItemDeStatus>()>;

    // `caminhoDosIcones`: the bundle's icon theme folder (Contents/Resources/icons).
    // `criarBandeja` makes the fallback; by default an ItemDeStatusBandeja.
    ItemDeStatusLinux(QDBusConnection conexao, QString caminhoDosIcones, AmbienteDoHost ambiente = {},
                      CriarBandeja criarBandeja = {});
    ~ItemDeStatusLinux() override;
    ItemDeStatusLinux(const ItemDeStatusLinux&) = delete;
    ItemDeStatusLinux& operator=(const ItemDeStatusLinux&) = delete;

    void definirImagem(const ImagemDeStatus& imagem) override;
    void definirTitulo(const QString& titulo) override;
    void definirTextoDoEstado(const QString& texto) override;
    void definirSelo(const QString& selo) override;
    void aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) override;
    void mostrarMenu(const MontarMenu& montar) override;
    void menuMudou() override { sni_.menuMudou(); }
    bool menuAberto() const { return !menu_.isNull(); }

    // Where the menu exported to hosts that draw it themselves is built from (see ItemDeStatusSni).
    void definirFonteDoMenu(std::function<std::unique_ptr<QMenu>()> fonte);

    // True while the tray icon stands in.
    bool naBandeja() const { return bandeja_ != nullptr; }
    ItemDeStatusSni& sni() { return sni_; }

private:
    void escolher();
    void clicou(std::optional<CliqueNoItem> clique);
    void fecharMenu();

    ItemDeStatusSni sni_;
    CriarBandeja criarBandeja_;
    std::unique_ptr<ItemDeStatus> bandeja_;
    std::optional<ImagemDeStatus> imagem_;
    QString titulo_;
    QString selo_;
    QString textoDoEstado_;
    std::function<void(std::optional<CliqueNoItem>)> aoClicar_;
    QPointer<QMenu> menu_;         // the open menu, whichever side opened it
    bool menuNaBandeja_ = false;  // the tray is not dropped while its menu is open
};

}  // namespace plataforma
