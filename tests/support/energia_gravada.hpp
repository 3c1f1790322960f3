// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/energia.hpp"

// Writes down every call and answers creations at once with the codes it was given, 0 once
// they run out. With `adiar` set it keeps the answers back until the test gives them
// (responder), and `soltar` makes the system let go of an assertion that held.
class EnergiaGravada : public plataforma::Energia {
public:
    std::uint32_t criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                 AoResponder aoResponder) override {
        chamadas.push_back("criar " + std::string(tipo) + " " + std::to_string(nivel) + " " + std::string(nome));
        const std::uint32_t id = ++ultimoId;
        vivas_[id] = aoResponder;
        if (adiar) {
            esperando_.push_back(id);
        } else {
            responderA(id, proximaResposta());
        }
        return id;
    }
    void liberarAsseracao(std::uint32_t id) override {
        chamadas.push_back("liberar " + std::to_string(id));
        vivas_.erase(id);
        std::erase(esperando_, id);
    }

    // Answers the oldest creation still waiting, if it is still wanted; whether one was.
    bool responder(std::int32_t codigo, std::string via = {}) {
        if (esperando_.empty()) return false;
        const std::uint32_t id = esperando_.front();
        esperando_.pop_front();
        responderA(id, codigo, std::move(via));
        return true;
    }
    // The system drops assertion `id`, which had held: a refusal, or `criada` when it holds it
    // again by another way.
    void soltar(std::uint32_t id, std::int32_t codigo, std::string via = {}) { responderA(id, codigo, std::move(via)); }

    std::size_t esperando() const { return esperando_.size(); }

    std::vector<std::string> chamadas;
    std::deque<std::int32_t> respostas;
    std::uint32_t ultimoId = 0;
    bool adiar = false;

private:
    std::int32_t proximaResposta() {
        if (respostas.empty()) return 0;
        const std::int32_t codigo = respostas.front();
        respostas.pop_front();
        return codigo;
    }
    void responderA(std::uint32_t id, std::int32_t codigo, std::string via = {}) {
        const auto viva = vivas_.find(id);
        if (viva == vivas_.end()) return;
        const AoResponder aoResponder = viva->second;
        if (codigo != criada) vivas_.erase(viva);  // a refusal spends the id
        aoResponder(id, Veredito{codigo, std::move(via)});
    }

    std::map<std::uint32_t, AoResponder> vivas_;
    std::deque<std::uint32_t> esperando_;
};
