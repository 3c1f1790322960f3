// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "plataforma/diario.hpp"

// Installs itself as the process's log sink for the life of the object and keeps every line.
class DiarioCapturado {
public:
    // The sink exists before it is installed, and saida_ keeps a share of it so the lines can be
    // read back.
    DiarioCapturado() : saida_(std::make_shared<Saida>()) { plataforma::trocarSaidaDoDiario(saida_); }
    ~DiarioCapturado() { plataforma::trocarSaidaDoDiario(nullptr); }

    std::vector<plataforma::RegistroDoDiario> linhas() const {
        std::lock_guard<std::mutex> g(saida_->tranca);
        return saida_->linhas;
    }
    std::vector<std::string> mensagens() const {
        std::vector<std::string> m;
        // Walks the copy that linhas() took under the lock, so the mutex is not held while the
        // messages are gathered.
        for (const auto& l : linhas()) m.push_back(l.mensagem);
        return m;
    }
    void limpar() {
        std::lock_guard<std::mutex> g(saida_->tranca);
        saida_->linhas.clear();
    }

private:
    // Lock and lines live in the shared sink, not in the outer object, so whoever still holds the
    // pointer can write safely.
    struct Saida : plataforma::SaidaDoDiario {
        void escrever(const plataforma::RegistroDoDiario& r) override {
            std::lock_guard<std::mutex> g(tranca);
            linhas.push_back(r);
        }
        mutable std::mutex tranca;
        std::vector<plataforma::RegistroDoDiario> linhas;
    };
    std::shared_ptr<Saida> saida_;
};
