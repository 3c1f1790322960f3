// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/suporte.hpp"

#include <QByteArray>
#include <QUrl>
#include <algorithm>

#include "plataforma/aplicativos_conhecidos.hpp"

namespace sorvkit::Suporte {

namespace {

// Builds a support report and chooses how it leaves the program. relatar makes the subject and
// body, leitorDeEmail classifies the mail handler, and the mail then goes through the system's
// compose service with the file attached, through a mailto address, or through an alert offering
// web mail or the clipboard. The address builders return an empty string when strict parsing
// rejects the result, and abrirSePuder doesn't open an empty one.
bool contem(const std::vector<std::string_view>& lista, const std::string& id) {
    return std::find(lista.begin(), lista.end(), id) != lista.end();
}

// Every byte but the unreserved ones is percent-encoded, "+" included.
std::string codificado(std::string_view valor) {
    return QUrl::toPercentEncoding(QString::fromUtf8(valor.data(), static_cast<qsizetype>(valor.size())))
        .toStdString();
}

std::string consulta(const std::vector<std::pair<std::string_view, std::string_view>>& itens) {
    std::string q;
    // The separator goes in only once q has content, so the first pair gets none: {"a", "1"},
    // {"b", "x y"} gives "a=1&b=x%20y".
    for (const auto& [nome, valor] : itens) {
        if (!q.empty()) q += '&';
        q += codificado(nome) + "=" + codificado(valor);
    }
    return q;
}

// The address when it is one; empty when no URL results.
std::string seValido(std::string url) {
    return QUrl(QString::fromStdString(url), QUrl::StrictMode).isValid() ? url : std::string();
}

void abrirSePuder(Contexto& c, const std::string& url) {
    if (!url.empty()) c.urls.abrir(url);
}

}  // namespace

Leitor leitor(const std::optional<std::string>& email, const std::optional<std::string>& navegador) {
    if (!email) return Leitor::navegador;
    if (contem(plataforma::AplicativosConhecidos::mailDoSistema(), *email)) return Leitor::mail;
    // One application for both mail and web counts as web mail, even if the list of known browsers
    // lacks it. The list below catches the other case: a known browser that handles mail while
    // another one is the default.
    if (navegador && *navegador == *email) return Leitor::navegador;
    if (contem(plataforma::AplicativosConhecidos::navegadores(), *email)) return Leitor::navegador;
    return Leitor::outroApp;
}

Leitor leitorDeEmail(Contexto& c) {
    const auto email = c.urls.aplicativoPara("mailto:");
    const auto navegador = c.urls.aplicativoPara(std::string(EnderecosDeSuporte::paginaDoFabricante));
    return leitor(email, navegador);
}

std::string enderecoMailto(std::string_view assunto, std::string_view corpo) {
    // endereco goes into the path as it stands; only the query's names and values are encoded.
    return seValido("mailto:" + std::string(endereco) + "?" + consulta({{"subject", assunto}, {"body", corpo}}));
}

std::string enderecoDoWebmail(std::string_view assunto, std::string_view corpo) {
    return seValido(std::string(EnderecosDeSuporte::baseDoWebmail) + "/mail/?" +
                    consulta({{"view", "cm"}, {"fs", "1"}, {"to", endereco}, {"su", assunto}, {"body", corpo}}));
}

void relatar(const std::optional<std::filesystem::path>& anexo, Contexto& c) {
    const Textos textos = Textos::para(c.localizacoes);
    const Informacoes info = Informacoes::de(c.informacoes, c.localizacoes, c.sistema);
    const bool erro = anexo.has_value();
    const std::string assunto = textos.assunto(info, erro);
    std::string corpo = textos.corpo(info, erro);
    const Leitor l = leitorDeEmail(c);

    // Only the system's own mail application takes the file itself.
    if (anexo && l == Leitor::mail && c.email.disponivel() &&
        c.email.compor({std::string(endereco)}, assunto, corpo, *anexo)) {
        return;
    }
    // Also reached with the system's mail application when its service is unavailable or compor
    // returns false. That mail goes on as a mailto address, which carries no file, so the body
    // asks the user to attach it.
    if (anexo) corpo += "\n\n" + textos.notaSemAnexo();
    if (l == Leitor::navegador) {
        escolherNoNavegador(assunto, corpo, anexo, textos, c);
        return;
    }
    abrirSePuder(c, enderecoMailto(assunto, corpo));
    // So that the user can drag the file into the message.
    if (anexo) c.gerenciador.revelar(*anexo);
}

void escolherNoNavegador(const std::string& assunto, const std::string& corpo,
                         const std::optional<std::filesystem::path>& anexo, const Textos& textos, Contexto& c) {
    const plataforma::Alerta alerta{textos.tituloSemApp(endereco), textos.textoDoNavegador(anexo.has_value()),
                                    textos.botoesDoNavegador()};
    // The cases follow the order of botoesDoNavegador. Any other answer returns before the file is
    // revealed.
    switch (c.alertas.mostrar(alerta)) {
        case 0:
            abrirSePuder(c, enderecoDoWebmail(assunto, corpo));
            break;
        case 1:
            c.transferencia.copiarTexto(textos.textoParaCopiar(endereco, assunto, corpo));
            break;
        default:
            return;
    }
    if (anexo) c.gerenciador.revelar(*anexo);
}

}  // namespace sorvkit::Suporte
