// SPDX-License-Identifier: GPL-3.0-or-later
// The status item's members of the controller: the eye, the label, clicks and status texts.
#include <QLocale>
#include <QTimeZone>

#include "app/controller/app_delegate.hpp"
#include "app/menu/menu.hpp"
#include "app/status/avisos.hpp"
#include "app/status/olho.hpp"
#include "core/formato.hpp"
#include "core/juiz.hpp"
#include "core/tempo_texto.hpp"

namespace lumora {

namespace {

QString q(const std::string& texto) { return QString::fromStdString(texto); }

}  // namespace

void AppDelegate::desenhar() {
    if (!item) {
        emit redesenhou();
        return;
    }
    const bool segura = trava.modoAtual().has_value();
    item->definirImagem(Olho::imagem(segura, textos()));

    QString titulo, selo;
    if (prefs.mostrarTempo && segura) {
        const double instante = agora();
        const Decisao d = Juiz::decidir(estadoMostrado(), instante);
        if (d.fim) {
            titulo = QStringLiteral(" ") + q(TempoTexto::curto(*d.fim - instante, textos()));
            selo = q(TempoTexto::selo(*d.fim - instante));
        }
    }
    item->definirTitulo(titulo);
    item->definirSelo(selo);
    item->definirTextoDoEstado(textoDoEstado());
    item->menuMudou();
    emit redesenhou();
}

void AppDelegate::clicou(std::optional<plataforma::CliqueNoItem> clique) {
    using Botao = plataforma::CliqueNoItem::Botao;
    if (clique && (clique->botao == Botao::direito || clique->control)) {
        mostrarMenu();
    } else if (falhou) {
        aplicarTrava();
    } else {
        receber(Evento::clique());
    }
}

void AppDelegate::mostrarMenu() {
    if (!item) return;
    // Built only when the item opens it: a request while the menu is open costs nothing.
    item->mostrarMenu([this] { return montarMenu(); });
}

std::unique_ptr<QMenu> AppDelegate::montarMenu() {
    if (avisos) avisos->atualizarPermissao();
    return Menu::montar(*this);
}

std::unique_ptr<QMenu> AppDelegate::montarMenuPlano() {
    std::unique_ptr<QMenu> menu = Menu::montarPlano(*this);
    // The exported menu is built for every read of a host and every redraw: the permission is
    // refreshed, as for our own menu, only when a host is about to show it.
    connect(menu.get(), &QMenu::aboutToShow, this, [this] {
        if (avisos) avisos->atualizarPermissao();
    });
    return menu;
}

QString AppDelegate::nomeDoGatilho(Gatilho gatilho) const {
    switch (gatilho) {
        case Gatilho::tomada: return q(textos().texto("carregador"));
        case Gatilho::monitor: return q(textos().texto("monitor externo"));
        case Gatilho::app:
            if (auto aberto = sensores->appAberto(prefs.apps)) return q(aberto->nome);
            return q(textos().texto("app aberto"));
        case Gatilho::comando:
            // The first that still runs: the sentence does not jump while more come and go.
            if (!comandos().empty()) return q(comandos().front().nome);
            return q(textos().texto("comando"));
    }
    return {};
}

QString AppDelegate::textoDoEstado() const {
    if (falhou) return q(textos().texto("Não consegui manter o Mac acordado"));
    const double instante = agora();
    const Decisao d = Juiz::decidir(estadoMostrado(), instante);
    if (estadoMostrado().bateriaBaixa) return q(textos().texto("Desligado pela bateria baixa"));
    if (!d.acordado) return q(textos().texto("Dormindo normalmente"));
    if (d.fim) return q(TempoTexto::faltam(*d.fim - instante, textos()));
    if (d.motivo) {
        if (auto g = d.motivo->qualGatilho()) {
            if (*g == Gatilho::comando)
                return q(localizado(textos(), "Acordado enquanto %@ roda", {nomeDoGatilho(*g).toStdString()}));
            return q(localizado(textos(), "Ligado pelo gatilho: %@", {nomeDoGatilho(*g).toStdString()}));
        }
    }
    return q(textos().texto("Acordado até você desligar"));
}

QString AppDelegate::linhaDaPlaca() const {
    if (!falhou) {
        const Decisao d = Juiz::decidir(estadoMostrado(), agora());
        if (d.fim) return q(TempoTexto::ate(*d.fim, textos(), *servicos_.hora));
    }
    return textoDoEstado();
}

std::optional<std::string> AppDelegate::nomeDoAppNoAviso() const {
    if (auto aberto = sensores->appAberto(prefs.apps)) return aberto->nome;
    if (prefs.apps.size() == 1) return prefs.apps.front().nome;
    return std::nullopt;
}

}  // namespace lumora
