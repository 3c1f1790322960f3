// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "plataforma/espaco.hpp"
#include "plataforma/fontes_de_energia.hpp"
#include "plataforma/telas.hpp"

// In-memory stand-ins for the power-source, display and workspace ports. Tests set the fields
// and call mudar() to play a system report.

class FontesDeEnergiaNaMemoria : public plataforma::FontesDeEnergia {
public:
    std::optional<plataforma::InformacaoDeEnergia> info = plataforma::InformacaoDeEnergia{};
    bool temEventos = true;

    std::optional<plataforma::InformacaoDeEnergia> informacao() const override { return info; }
    bool aoMudar(std::function<void()> callback) override {
        if (!temEventos) return false;
        callbacks_.push_back(std::move(callback));
        return true;
    }
    void mudar() const {
        for (const auto& c : callbacks_) c();
    }

private:
    std::vector<std::function<void()>> callbacks_;
};

class TelasNaMemoria : public plataforma::Telas {
public:
    std::int32_t codigo = 0;
    std::vector<std::uint32_t> online;
    std::set<std::uint32_t> embutidas;

    std::int32_t listarOnline(std::span<std::uint32_t> destino, std::uint32_t& quantidade) const override {
        quantidade = 0;
        if (codigo != 0) return codigo;
        for (const auto id : online) {
            if (quantidade == destino.size()) break;
            destino[quantidade++] = id;
        }
        return 0;
    }
    bool embutida(std::uint32_t id) const override { return embutidas.contains(id); }
    bool aoMudar(std::function<void()> callback) override {
        callbacks_.push_back(std::move(callback));
        return true;
    }
    void mudar() const {
        for (const auto& c : callbacks_) c();
    }

private:
    std::vector<std::function<void()>> callbacks_;
};

class EspacoNaMemoria : public plataforma::Espaco {
public:
    std::vector<plataforma::AppAberto> apps;
    // How many times the running apps were read, by a query or by a report.
    mutable int leituras = 0;

    std::vector<plataforma::AppAberto> appsAbertos() const override {
        ++leituras;
        return apps;
    }
    std::unique_ptr<plataforma::Observacao> observarApps(
        std::function<void(const std::vector<plataforma::AppAberto>&)> callback) override {
        auto vigia = std::make_unique<Vigia>(estado_, std::move(callback));
        return vigia;
    }
    // The observations alive now.
    std::size_t observacoes() const { return estado_->vivas.size(); }
    // A report of the watch: it reads the apps once and hands the list to every observer.
    void mudar() const {
        const auto vivas = estado_->vivas;
        if (vivas.empty()) return;
        const auto lista = appsAbertos();
        for (const auto* v : vivas) {
            if (estado_->vivas.contains(v)) v->callback(lista);
        }
    }

private:
    struct Vigia;
    struct Estado {
        std::set<const Vigia*> vivas;
    };
    struct Vigia : plataforma::Observacao {
        Vigia(std::shared_ptr<Estado> e, std::function<void(const std::vector<plataforma::AppAberto>&)> c)
            : estado(std::move(e)), callback(std::move(c)) {
            estado->vivas.insert(this);
        }
        ~Vigia() override { estado->vivas.erase(this); }
        std::shared_ptr<Estado> estado;
        std::function<void(const std::vector<plataforma::AppAberto>&)> callback;
    };
    std::shared_ptr<Estado> estado_ = std::make_shared<Estado>();
};

// A portable machine: an internal battery, on the adapter or not.
inline plataforma::InformacaoDeEnergia portatil(bool naTomada) {
    plataforma::InformacaoDeEnergia info;
    info.fontes.push_back(plataforma::DescricaoDeFonte{{"Type", "InternalBattery"}});
    info.tipoQueFornece = naTomada ? "AC Power" : "Battery Power";
    return info;
}

// A running app as the workspace reports it.
inline plataforma::AppAberto aberto(std::string id, std::string nome, bool regular = true, std::string icone = {}) {
    return plataforma::AppAberto{std::move(id), std::move(nome), std::move(icone), regular, 42};
}
