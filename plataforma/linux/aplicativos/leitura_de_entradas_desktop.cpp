// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"

#include <algorithm>
#include <array>
#include <system_error>

#include "core/linhas.hpp"
#include "core/texto_utf8.hpp"
#include "plataforma/linux/comum/leitura.hpp"

#include <fcntl.h>

namespace plataforma {

namespace fs = std::filesystem;

namespace {

// The escapes of string values: \s \n \t \r and \\.
std::string desescapar(std::string_view valor) {
    std::string saida;
    saida.reserve(valor.size());
    for (std::size_t i = 0; i < valor.size(); ++i) {
        if (valor[i] != '\\' || i + 1 == valor.size()) {
            saida.push_back(valor[i]);
            continue;
        }
        switch (valor[++i]) {
            case 's': saida.push_back(' '); break;
            case 'n': saida.push_back('\n'); break;
            case 't': saida.push_back('\t'); break;
            case 'r': saida.push_back('\r'); break;
            case '\\': saida.push_back('\\'); break;
            default:
                saida.push_back('\\');
                saida.push_back(valor[i]);
        }
    }
    return saida;
}

// The words of an Exec line: separated by spaces, double quotes group, and inside quotes a
// backslash keeps the next character.
std::vector<std::string> palavras(std::string_view exec) {
    std::vector<std::string> lista;
    std::string atual;
    bool temPalavra = false;
    bool aspas = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (aspas) {
            if (c == '"') {
                aspas = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                atual.push_back(exec[++i]);
            } else {
                atual.push_back(c);
            }
        } else if (c == '"') {
            aspas = true;
            temPalavra = true;
        } else if (c == ' ' || c == '\t') {
            if (temPalavra) lista.push_back(std::move(atual));
            atual.clear();
            temPalavra = false;
        } else {
            atual.push_back(c);
            temPalavra = true;
        }
    }
    if (temPalavra) lista.push_back(std::move(atual));
    return lista;
}

std::string_view nomeBase(std::string_view caminho) {
    const auto barra = caminho.rfind('/');
    return barra == std::string_view::npos ? caminho : caminho.substr(barra + 1);
}

bool verdadeiro(std::string_view valor) { return valor == "true"; }

// Programs that run other things: matching them would make every shell or script an app.
constexpr std::array<std::string_view, 14> kIntermediarios{
    "sh", "bash", "dash", "zsh", "fish", "env", "flatpak", "snap", "python", "python3", "perl", "ruby", "node", "java"};

}  // namespace

namespace {

// Calls `porChave(chave, valor)` for each key of the first "Desktop Entry" group, values
// unescaped, until it answers false; false when the text has no such group.
template <typename PorChave>
bool percorrerEntrada(std::string_view texto, PorChave porChave) {
    bool achou = false;
    bool noGrupo = false;
    for (const std::string_view bruta : lumora::Linhas(texto)) {
        const auto linha = aparar(bruta);
        if (linha.empty() || linha.front() == '#') continue;
        if (linha.front() == '[') {
            noGrupo = linha == "[Desktop Entry]";
            // Only the first group of that name counts.
            if (noGrupo && achou) break;
            achou = achou || noGrupo;
            continue;
        }
        if (!noGrupo) continue;
        const auto igual = linha.find('=');
        if (igual == std::string_view::npos) continue;
        if (!porChave(aparar(linha.substr(0, igual)), desescapar(aparar(linha.substr(igual + 1))))) break;
    }
    return achou;
}

}  // namespace

std::optional<EntradaDesktop> EntradaDesktop::ler(std::string_view texto, std::string id) {
    EntradaDesktop e;
    e.id = std::move(id);
    const bool achou = percorrerEntrada(texto, [&e](std::string_view chave, std::string valor) {
        if (chave == "Type") {
            e.tipo = std::move(valor);
        } else if (chave == "Name") {
            // Names reach menus and the stored list of apps: no stray byte gets past here.
            e.nomes.insert_or_assign(std::string(), lumora::utf8Reparado(valor));
        } else if (chave.starts_with("Name[") && chave.ends_with("]")) {
            e.nomes.insert_or_assign(std::string(chave.substr(5, chave.size() - 6)), lumora::utf8Reparado(valor));
        } else if (chave == "Icon") {
            e.icone = std::move(valor);
        } else if (chave == "Exec") {
            e.exec = std::move(valor);
        } else if (chave == "NoDisplay") {
            e.noDisplay = verdadeiro(valor);
        } else if (chave == "Hidden") {
            e.hidden = verdadeiro(valor);
        }
        return true;
    });
    if (!achou) return std::nullopt;
    return e;
}

std::optional<std::string> EntradaDesktop::valor(std::string_view texto, std::string_view chave) {
    std::optional<std::string> achado;
    percorrerEntrada(texto, [&](std::string_view c, std::string v) {
        if (c != chave) return true;
        achado = std::move(v);
        return false;
    });
    return achado;
}

std::string EntradaDesktop::nomeEm(std::string_view idioma) const {
    std::string local(idioma);
    std::replace(local.begin(), local.end(), '-', '_');
    std::string modificador;
    if (const auto arroba = local.find('@'); arroba != std::string::npos) {
        modificador = local.substr(arroba);
        local.erase(arroba);
    }
    if (const auto ponto = local.find('.'); ponto != std::string::npos) local.erase(ponto);
    const auto sublinhado = local.find('_');
    const std::string lingua = local.substr(0, sublinhado);
    const std::string pais = sublinhado == std::string::npos ? std::string() : local.substr(sublinhado);

    std::vector<std::string> tentativas;
    if (!pais.empty() && !modificador.empty()) tentativas.push_back(lingua + pais + modificador);
    if (!pais.empty()) tentativas.push_back(lingua + pais);
    if (!modificador.empty()) tentativas.push_back(lingua + modificador);
    tentativas.push_back(lingua);
    tentativas.emplace_back();
    for (const auto& t : tentativas) {
        if (const auto it = nomes.find(t); it != nomes.end()) return it->second;
    }
    return {};
}

std::string EntradaDesktop::programa() const {
    const auto lista = palavras(exec);
    std::size_t i = 0;
    if (i < lista.size() && nomeBase(lista[i]) == "env") {
        ++i;
        while (i < lista.size() && (lista[i].find('=') != std::string::npos || lista[i].starts_with("-"))) ++i;
    }
    if (i >= lista.size()) return {};
    return std::string(nomeBase(lista[i]));
}

CatalogoDesktop CatalogoDesktop::carregar(const std::vector<fs::path>& dados) {
    CatalogoDesktop c;
    std::vector<std::string> ordem;
    std::string texto;
    for (const auto& base : dados) {
        const fs::path pasta = base / "applications";
        std::error_code erro;
        const auto quando = fs::last_write_time(pasta, erro);
        c.marcas_.emplace_back(pasta, erro ? std::nullopt : std::optional(quando));
        if (erro) continue;

        std::vector<fs::path> arquivos;
        fs::recursive_directory_iterator it(pasta, fs::directory_options::skip_permission_denied, erro);
        for (; !erro && it != fs::recursive_directory_iterator(); it.increment(erro)) {
            std::error_code e2;
            if (it->is_directory(e2)) {
                const auto t = fs::last_write_time(it->path(), e2);
                c.marcas_.emplace_back(it->path(), e2 ? std::nullopt : std::optional(t));
            } else if (it->path().extension() == ".desktop" && it->is_regular_file(e2)) {
                arquivos.push_back(it->path().lexically_relative(pasta));
            }
        }
        std::sort(arquivos.begin(), arquivos.end());
        for (const auto& relativo : arquivos) {
            std::string id = relativo.generic_string();
            id.resize(id.size() - 8);  // ".desktop"
            std::replace(id.begin(), id.end(), '/', '-');
            if (c.entradas_.contains(id)) continue;
            if (!lerArquivo(AT_FDCWD, (pasta / relativo).c_str(), texto)) continue;
            auto entrada = EntradaDesktop::ler(texto, id);
            if (!entrada) continue;
            ordem.push_back(id);
            c.entradas_.emplace(id, std::move(*entrada));
        }
    }

    for (const auto& id : ordem) {
        const auto& e = c.entradas_.at(id);
        if (e.tipo != "Application") continue;
        auto programa = e.programa();
        if (programa.empty() ||
            std::find(kIntermediarios.begin(), kIntermediarios.end(), programa) != kIntermediarios.end()) {
            continue;
        }
        const auto [it, novo] = c.porPrograma_.emplace(std::move(programa), id);
        if (!novo && e.visivel() && !c.entradas_.at(it->second).visivel()) it->second = id;
    }
    return c;
}

const EntradaDesktop* CatalogoDesktop::porId(std::string_view id) const {
    const auto it = entradas_.find(std::string(id));
    return it == entradas_.end() ? nullptr : &it->second;
}

const EntradaDesktop* CatalogoDesktop::porPrograma(std::string_view programa) const {
    const auto it = porPrograma_.find(std::string(programa));
    return it == porPrograma_.end() ? nullptr : porId(it->second);
}

bool CatalogoDesktop::desatualizado() const {
    for (const auto& [pasta, quando] : marcas_) {
        std::error_code erro;
        const auto agora = fs::last_write_time(pasta, erro);
        if ((erro ? std::nullopt : std::optional(agora)) != quando) return true;
    }
    return false;
}

}  // namespace plataforma
