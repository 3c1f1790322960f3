// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <vector>

#include "plataforma/item_de_status.hpp"

// Records what the controller shows, and lets the test click.
class ItemDeTeste : public plataforma::ItemDeStatus {
public:
    void definirImagem(const plataforma::ImagemDeStatus& imagem) override {
        // The parameter hides the member of the same name, hence this->.
        this->imagem = imagem;
        ++desenhos;
    }
    void definirTitulo(const QString& titulo) override { this->titulo = titulo; }
    void definirSelo(const QString& selo) override { this->selo = selo; }
    void definirTextoDoEstado(const QString& texto) override { textoDoEstado = texto; }
    void aoClicar(std::function<void(std::optional<plataforma::CliqueNoItem>)> callback) override {
        clique_ = std::move(callback);
    }
    // Builds the menu as a real click would, but never shows it: the titles are copied out and the
    // menu is destroyed on return. Only the latest menu's titles are kept, while menusAbertos goes
    // on counting. The builder must return a menu, as the pointer is used unchecked.
    void mostrarMenu(const MontarMenu& montar) override {
        ++menusAbertos;
        std::unique_ptr<QMenu> menu = montar();
        titulosDoUltimoMenu.clear();
        for (QAction* a : menu->actions()) titulosDoUltimoMenu.push_back(a->text());
    }

    void menuMudou() override { ++mudancasDoMenu; }

    // Needs aoClicar to have been called first, since calling an empty std::function throws.
    // Without an argument the callback receives nullopt.
    void clicar(std::optional<plataforma::CliqueNoItem> c = std::nullopt) { clique_(c); }

    plataforma::ImagemDeStatus imagem;
    QString titulo;
    QString selo;
    QString textoDoEstado;
    int menusAbertos = 0;
    int desenhos = 0;
    int mudancasDoMenu = 0;
    std::vector<QString> titulosDoUltimoMenu;

private:
    std::function<void(std::optional<plataforma::CliqueNoItem>)> clique_;
};
