#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/energia.hpp"

// Writes down every call and answers creations with the codes it was given, 0 once they run out.
class EnergiaGravada : public plataforma::Energia {
public:
    std::int32_t criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                std::uint32_t& id) override {
        chamadas.push_back("criar " + std::string(tipo) + " " + std::to_string(nivel) + " " + std::string(nome));
        std::int32_t codigo = 0;
        if (!respostas.empty()) {
            codigo = respostas.front();
            respostas.pop_front();
        }
        // A refusal scribbles over the id too, so a Trava that keeps it anyway shows up later.
        id = codigo == 0 ? ++ultimoId : 999;
        return codigo;
    }
    void liberarAsseracao(std::uint32_t id) override { chamadas.push_back("liberar " + std::to_string(id)); }

    std::vector<std::string> chamadas;
    std::deque<std::int32_t> respostas;
    std::uint32_t ultimoId = 0;
};
