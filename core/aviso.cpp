#include "core/aviso.hpp"

#include <charconv>
#include <string_view>

namespace lumora {

namespace {

// Shortest round-trip form, always showing it is a real number ("900.0").
std::string textoDeReal(double valor) {
    char buffer[64];
    auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor);
    std::string texto(buffer, erro == std::errc{} ? fim : buffer);
    if (texto.find_first_of(".eEn") == std::string::npos) texto += ".0";
    return texto;
}

std::string comCarga(std::string_view caso, std::string_view carga) {
    std::string texto(caso);
    texto += '(';
    texto += carga;
    texto += ')';
    return texto;
}

}  // namespace

std::string Aviso::texto() const {
    if (auto* a = std::get_if<Ligou>(&caso_)) return comCarga("ligou", a->gatilho.rawValue());
    if (auto* a = std::get_if<Desligou>(&caso_)) return comCarga("desligou", a->gatilho.rawValue());
    return comCarga("tempoAcabou", textoDeReal(std::get<TempoAcabou>(caso_).duracao));
}

}  // namespace lumora
