// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "plataforma/centro_de_avisos.hpp"

// A notification centre that keeps what it is given and holds every answer back until the test
// delivers it, on whichever thread the test chooses.
class CentroDeAvisosNaMemoria : public plataforma::CentroDeAvisos {
public:
    // The answers the centre will give.
    plataforma::EstadoDaAutorizacao estado = plataforma::EstadoDaAutorizacao::autorizado;
    bool concede = true;

    void definirDelegado(Delegado delegado) override {
        std::lock_guard g(tranca_);
        delegado_ = std::move(delegado);
    }
    void definirCategorias(std::vector<plataforma::CategoriaDeAviso> categorias) override {
        std::lock_guard g(tranca_);
        categorias_ = std::move(categorias);
    }
    void obterEstadoDaAutorizacao(std::function<void(plataforma::EstadoDaAutorizacao)> resposta) override {
        std::lock_guard g(tranca_);
        ++consultas_;
        pendentes_.push_back([resposta, e = estado] { resposta(e); });
    }
    void pedirAutorizacao(unsigned opcoes, std::function<void(bool)> resposta) override {
        std::lock_guard g(tranca_);
        opcoesPedidas_.push_back(opcoes);
        pendentes_.push_back([resposta, c = concede] { resposta(c); });
    }
    void adicionar(const plataforma::PedidoDeAviso& pedido) override {
        std::lock_guard g(tranca_);
        adicionados_.push_back(pedido);
    }

    // Runs the answers held back, in the order they were asked for; returns how many ran.
    std::size_t entregar() {
        std::vector<std::function<void()>> agora;
        {
            std::lock_guard g(tranca_);
            agora.swap(pendentes_);
        }
        for (auto& p : agora) p();
        return agora.size();
    }

    // The user's answer, as the system hands it to the delegate; true once the delegate completed.
    bool responder(const plataforma::RespostaAoAviso& resposta, std::function<void()> aoConcluir = {}) {
        auto responder = delegado().responder;
        if (!responder) return false;
        bool concluiu = false;
        responder(resposta, [&] {
            concluiu = true;
            if (aoConcluir) aoConcluir();
        });
        return concluiu;
    }
    std::optional<unsigned> apresentar(const plataforma::PedidoDeAviso& pedido) {
        auto apresentar = delegado().apresentar;
        if (!apresentar) return std::nullopt;
        std::optional<unsigned> opcoes;
        apresentar(pedido, [&](unsigned o) { opcoes = o; });
        return opcoes;
    }

    Delegado delegado() const {
        std::lock_guard g(tranca_);
        return delegado_;
    }
    std::vector<plataforma::CategoriaDeAviso> categorias() const {
        std::lock_guard g(tranca_);
        return categorias_;
    }
    std::vector<plataforma::PedidoDeAviso> adicionados() const {
        std::lock_guard g(tranca_);
        return adicionados_;
    }
    std::vector<unsigned> opcoesPedidas() const {
        std::lock_guard g(tranca_);
        return opcoesPedidas_;
    }
    int consultas() const {
        std::lock_guard g(tranca_);
        return consultas_;
    }

private:
    mutable std::mutex tranca_;
    Delegado delegado_;
    std::vector<plataforma::CategoriaDeAviso> categorias_;
    std::vector<plataforma::PedidoDeAviso> adicionados_;
    std::vector<unsigned> opcoesPedidas_;
    int consultas_ = 0;
    std::vector<std::function<void()>> pendentes_;
};
