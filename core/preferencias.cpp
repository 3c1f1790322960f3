// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/preferencias.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/texto_utf8.hpp"

namespace lumora {

namespace {

// Any element that is not an object with text "id" and "nome" spoils the whole list. Bytes that
// are no valid UTF-8 can only sit inside a JSON string: they are repaired the way the writer
// repairs them, so one odd name never costs the whole list.
std::vector<AppEscolhido> decodificarApps(const Valor::Bytes& bytes) {
    const std::string texto = utf8Reparado(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    const auto json = nlohmann::json::parse(texto, nullptr, false);
    if (!json.is_array()) return {};
    std::vector<AppEscolhido> apps;
    apps.reserve(json.size());
    for (const auto& elemento : json) {
        if (!elemento.is_object()) return {};
        const auto id = elemento.find("id");
        const auto nome = elemento.find("nome");
        if (id == elemento.end() || nome == elemento.end() || !id->is_string() || !nome->is_string()) return {};
        apps.push_back({id->get<std::string>(), nome->get<std::string>()});
    }
    return apps;
}

// Compact JSON, "id" before "nome". Text that is no valid UTF-8 is repaired rather than refused:
// a single odd name must never cost the whole list.
std::optional<Valor::Bytes> codificarApps(const std::vector<AppEscolhido>& apps) {
    nlohmann::ordered_json lista = nlohmann::ordered_json::array();
    for (const AppEscolhido& a : apps) {
        nlohmann::ordered_json objeto = nlohmann::ordered_json::object();
        objeto["id"] = utf8Reparado(a.id);
        objeto["nome"] = utf8Reparado(a.nome);
        lista.push_back(std::move(objeto));
    }
    try {
        const std::string texto = lista.dump();
        return Valor::Bytes(texto.begin(), texto.end());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

Preferencias Preferencias::load(const Defaults& defaults) {
    Preferencias p;

    p.modo = defaults.texto("modo") == "macLigado" ? Modo::macLigado : Modo::telaAcesa;

    if (const auto textos = defaults.listaDeTextos("gatilhos")) {
        for (const std::string& t : *textos) {
            // A running command is no choice of the user's: it holds in every copy.
            if (const auto g = Gatilho::deRawValue(t); g && *g != Gatilho::comando) p.gatilhos.inserir(*g);
        }
    }

    if (const auto bytes = defaults.dados("apps")) p.apps = decodificarApps(*bytes);

    if (defaults.existe("mostrarTempo")) p.mostrarTempo = defaults.booleano("mostrarTempo");
    if (defaults.existe("avisar")) p.avisar = defaults.booleano("avisar");

    if (const auto v = defaults.objeto("bateriaMinima")) {
        if (const auto* n = v->como<std::int64_t>(); n && bateriaMinimaValida(*n)) p.bateriaMinima = static_cast<int>(*n);
    }

    return p;
}

void Preferencias::save(Defaults& defaults) const {
    defaults.gravar("modo", Valor(std::string(modo.rawValue())));

    Valor::Lista gatilhosGravados;
    for (Gatilho g : gatilhos.emOrdem()) gatilhosGravados.emplace_back(std::string(g.rawValue()));
    defaults.gravar("gatilhos", Valor(std::move(gatilhosGravados)));

    if (auto bytes = codificarApps(apps)) {
        defaults.gravar("apps", Valor(std::move(*bytes)));
    } else {
        defaults.gravar("apps", std::nullopt);
    }

    defaults.gravarBooleano("mostrarTempo", mostrarTempo);
    defaults.gravarBooleano("avisar", avisar);
    defaults.gravar("bateriaMinima", bateriaMinima ? std::optional<Valor>(Valor(*bateriaMinima)) : std::nullopt);
}

void Preferencias::tirarApp(std::string_view id) {
    std::erase_if(apps, [id](const AppEscolhido& a) { return a.id == id; });
    if (apps.empty()) gatilhos.remover(Gatilho::app);
}

std::vector<Aviso> Preferencias::avisosPermitidos(const std::vector<Aviso>& avisos) const {
    if (avisar) return avisos;
    std::vector<Aviso> permitidos;
    std::copy_if(avisos.begin(), avisos.end(), std::back_inserter(permitidos), [](const Aviso& a) {
        return std::holds_alternative<Aviso::TempoAcabou>(a.caso()) ||
               std::holds_alternative<Aviso::BateriaBaixa>(a.caso());
    });
    return permitidos;
}

}  // namespace lumora
