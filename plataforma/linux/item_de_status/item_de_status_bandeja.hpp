// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "plataforma/item_de_status.hpp"
#include "plataforma/linux/item_de_status/menu_unico.hpp"

class QSystemTrayIcon;

namespace plataforma {

// The item as a QSystemTrayIcon: an XEmbed tray icon, or Qt's own StatusNotifierItem when a
// watcher runs at start. The title has no place of its own there: it goes into the tooltip, and
// the badge is drawn into the icon. Left and right clicks reach the callback; the middle click
// does nothing. The menu opens against the icon's edge, away from the panel.
// Created before any tray exists, the icon appears as soon as one does.
class ItemDeStatusBandeja : public QObject, public ItemDeStatus {
    Q_OBJECT
public:
    ItemDeStatusBandeja();
    ~ItemDeStatusBandeja() override;

    void definirImagem(const ImagemDeStatus& imagem) override;
    void definirTitulo(const QString& titulo) override;
    void definirTextoDoEstado(const QString& texto) override;
    void definirSelo(const QString& selo) override;
    void aoClicar(std::function<void(std::optional<CliqueNoItem>)> callback) override;
    void mostrarMenu(const MontarMenu& montar) override;
    // Our own menu is built at each opening: nothing is kept that could be stale.
    void menuMudou() override {}
    bool menuAberto() const { return menuAberto_.aberto(); }
    QMenu* menuAtual() const { return menuAberto_.menu(); }

    // "12min — Faltam 12 min": the title without its padding, then the status sentence;
    // the image's description when both are empty.
    static QString dica(const QString& titulo, const QString& textoDoEstado, const QString& descricao);

protected:
    QSystemTrayIcon& bandeja() { return *bandeja_; }
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void pintarIcone();
    void atualizarDica();

    std::unique_ptr<QSystemTrayIcon> bandeja_;
    std::optional<ImagemDeStatus> imagem_;
    QColor tinta_;
    QString titulo_;
    QString selo_;
    QString textoDoEstado_;
    std::function<void(std::optional<CliqueNoItem>)> aoClicar_;
    MenuUnico menuAberto_;
    // The last icons made, reused when the same image comes back (the eye opening and closing):
    // each keeps the size it drew, so a repeat draws nothing anew.
    struct IconePintado {
        ImagemDeStatus imagem;
        QString selo;
        QColor tinta;
        QIcon icone;
    };
    std::vector<IconePintado> pintados_;
};

}  // namespace plataforma
