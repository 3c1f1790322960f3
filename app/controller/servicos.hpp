#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/localizacao.hpp"

namespace plataforma {
class CentroDeAvisos;
class Despertar;
class Energia;
class Espaco;
class FontesDeEnergia;
class ItemDeStatus;
class Relogio;
class Telas;
}  // namespace plataforma

namespace lumora {

// Everything of the system the controller reaches, handed in by the entry (real adapters) or
// by a test (doubles).
struct Servicos {
    std::shared_ptr<plataforma::Relogio> relogio;
    std::shared_ptr<plataforma::Energia> energia;
    std::shared_ptr<plataforma::FontesDeEnergia> fontesDeEnergia;
    std::shared_ptr<plataforma::Telas> telas;
    std::shared_ptr<plataforma::Espaco> espaco;
    std::shared_ptr<plataforma::Despertar> despertar;
    std::function<std::unique_ptr<plataforma::ItemDeStatus>()> criarItem;
    std::function<std::shared_ptr<plataforma::CentroDeAvisos>()> criarCentroDeAvisos;
    // Shows the welcome window.
    std::function<void()> mostrarBoasVindas;

    // The main bundle's identifier; none when running outside a bundle.
    std::optional<std::string> identificador;
    // The main bundle's string table, and the current locale's short time of day.
    std::shared_ptr<const Localizacao> textos;
    std::shared_ptr<const HoraCurta> hora;
};

}  // namespace lumora
