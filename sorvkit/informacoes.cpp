// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/informacoes.hpp"

namespace sorvkit {

// Fills the record from the bundle's dictionary, its localisations and the system service passed
// in, which the helpers below query. A missing detail does not stop it: the name falls back to the
// process name, and version, build, model, processor and language to "?".
Informacoes Informacoes::de(const lumora::Valor::Dicionario& info, const std::vector<std::string>& localizacoes,
                            const plataforma::InformacoesDoSistema& sistema) {
    Informacoes i;
    // The display name when the key exists (even if it is not a text), else the bundle name.
    auto nome = info.find("CFBundleDisplayName");
    if (nome == info.end()) nome = info.find("CFBundleName");
    // A display name that is not text skips the bundle name and goes straight to the process name,
    // because the lookup above tests only whether the key exists.
    const std::string* nomeTexto = nome == info.end() ? nullptr : nome->second.como<std::string>();
    i.nome = nomeTexto != nullptr ? *nomeTexto : sistema.nomeDoProcesso();
    i.versao = lumora::textoEm(info, "CFBundleShortVersionString", "?");
    i.compilacao = lumora::textoEm(info, "CFBundleVersion", "?");
    i.macOS = sistemaOperacional(sistema);
    i.modelo = sysctl("hw.model", sistema).value_or("?");
    i.processador = processadorDe(sistema);
    i.idioma = localizacoes.empty() ? "?" : localizacoes.front();
    return i;
}

std::optional<std::string> Informacoes::sysctl(std::string_view nome, const plataforma::InformacoesDoSistema& sistema) {
    return sistema.sysctl(nome);
}

std::string Informacoes::processadorDe(const plataforma::InformacoesDoSistema& sistema) {
    if (sistema.sysctlInteiro("sysctl.proc_translated") == 1) return "Apple Silicon (Rosetta)";
    return sistema.sysctl("hw.machine").value_or("?");
}

std::string Informacoes::sistemaOperacional(const plataforma::InformacoesDoSistema& sistema) {
    const auto so = sistema.sistemaOperacional();
    // Without a version the name stands alone, which avoids a trailing space.
    return so.versao.empty() ? so.nome : so.nome + " " + so.versao;
}

}  // namespace sorvkit
