// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "core/texto_utf8.hpp"
#include "sorvkit/diario.hpp"
#include "sorvkit/suporte.hpp"

namespace sorvkit::Suporte {

namespace {

constexpr std::size_t tamanhoDoCabecalho = 4096;

bool comecaComNumero(std::string_view resto) {
    const auto ucs4 = QString::fromUtf8(resto.data(), static_cast<qsizetype>(resto.size())).toUcs4();
    return !ucs4.empty() && QChar::isNumber(ucs4.front());
}

void oferecer(const std::filesystem::path& relatorio, Contexto& c) {
    const Textos textos = Textos::para(c.localizacoes);
    const Informacoes info = Informacoes::de(c.informacoes, c.localizacoes, c.sistema);
    const plataforma::Alerta alerta{textos.tituloDoAviso(info.nome), textos.textoDoAviso(), textos.botoesDoAviso()};
    if (c.alertas.mostrar(alerta) != 0) return;
    // Looked at again: since the check, the report may have been replaced, by a link to some
    // other file for one, and only the report itself goes with the mail.
    relatar(eErro(relatorio, c.pastas) ? std::optional(relatorio) : std::nullopt, c);
}

}  // namespace

bool eErro(const std::filesystem::path& arquivo, const plataforma::LeitorDePastas& pastas) {
    const auto bytes = pastas.lerComeco(arquivo, tamanhoDoCabecalho);
    if (!bytes) return false;
    // The first non-empty line.
    auto inicio = std::find_if(bytes->begin(), bytes->end(), [](std::uint8_t b) { return b != '\n'; });
    if (inicio == bytes->end()) return false;
    const auto fim = std::find(inicio, bytes->end(), std::uint8_t{'\n'});
    const auto cabecalho = nlohmann::json::parse(inicio, fim, nullptr, false);
    if (cabecalho.is_discarded() || !cabecalho.is_object()) return false;
    const auto tipo = cabecalho.find("bug_type");
    return tipo != cabecalho.end() && tipo->is_string() && tipo->get<std::string>() == "309";
}

std::vector<std::filesystem::path> relatoriosDeErro(const std::filesystem::path& em, std::string_view executavel,
                                                    lumora::Data depoisDe, const plataforma::LeitorDePastas& pastas,
                                                    double agora) {
    const auto entradas = pastas.listar(em);
    if (!entradas) return {};
    const std::string prefixo = std::string(executavel) + "-";
    struct Aceito {
        std::filesystem::path caminho;
        double data;
    };
    std::vector<Aceito> aceitos;
    for (const auto& e : *entradas) {
        const std::string nome = e.caminho.filename().string();
        if (!nome.starts_with(prefixo) || !nome.ends_with(".ips")) continue;
        if (!comecaComNumero(std::string_view(nome).substr(prefixo.size()))) continue;
        // A link could lead anywhere, and what it leads to would be attached to the mail.
        if (!e.regular) continue;
        if (!e.modificacao) continue;
        const double data = std::min(*e.modificacao, agora);
        if (!(data > depoisDe.segundos)) continue;
        if (!eErro(e.caminho, pastas)) continue;
        aceitos.push_back({e.caminho, data});
    }
    std::stable_sort(aceitos.begin(), aceitos.end(), [](const Aceito& a, const Aceito& b) { return a.data < b.data; });
    std::vector<std::filesystem::path> r;
    for (auto& a : aceitos) r.push_back(std::move(a.caminho));
    return r;
}

void verificarQuedaAnterior(lumora::Defaults& defaults, Contexto& c) {
    if (!c.caminhoDoPacote.ends_with(".app")) return;
    for (const auto& nome : c.sistema.nomesDoAmbiente()) {
        if (nome.find("AUTOTESTE") != std::string::npos) return;
    }
    if (!c.executavel) return;
    const std::string executavel = c.executavel->filename().string();
    const lumora::Data inicio{c.relogio.agora()};

    const auto visto = defaults.objeto(chaveVistoAte);
    const lumora::Data* vistoAte = visto ? visto->como<lumora::Data>() : nullptr;
    if (vistoAte == nullptr) {
        // Reports written before the first run are never offered.
        defaults.gravar(chaveVistoAte, lumora::Valor(inicio));
        return;
    }
    const auto relatorios = relatoriosDeErro(c.pastaDeRelatorios, executavel, *vistoAte, c.pastas, inicio.segundos);
    std::set<std::string> vistos;
    if (const auto lista = defaults.listaDeTextos(chaveRelatoriosVistos)) vistos.insert(lista->begin(), lista->end());
    // Names as the store keeps texts (valid UTF-8), so that a name with a stray byte still matches.
    auto nomeGuardado = [](const std::filesystem::path& r) { return lumora::utf8Reparado(r.filename().string()); };
    std::vector<std::filesystem::path> novos;
    for (const auto& r : relatorios) {
        if (!vistos.contains(nomeGuardado(r))) novos.push_back(r);
    }
    if (novos.empty()) return;

    const std::filesystem::path maisNovo = novos.back();
    defaults.gravar(chaveVistoAte, lumora::Valor(inicio));
    // Every report that passed the date, offered or not: none of them is offered again.
    lumora::Valor::Lista nomes;
    for (const auto& r : relatorios) nomes.emplace_back(nomeGuardado(r));
    defaults.gravar(chaveRelatoriosVistos, lumora::Valor(std::move(nomes)));
    diario().padrao("relatório de erro encontrado: %{public}s", maisNovo.filename().string());
    // Shown once start-up is over.
    if (auto* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, [maisNovo, &c] { oferecer(maisNovo, c); }, Qt::QueuedConnection);
    }
}

}  // namespace sorvkit::Suporte
