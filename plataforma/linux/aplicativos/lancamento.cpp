// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/aplicativos/lancamento.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

#include <QString>
#include <QUrl>

namespace plataforma::Lancamento {

namespace {

// Parses a release feed and decides whether it describes something newer than a given version and
// build. ler checks the required fields with partes, the same parser that comparar uses, so the
// version and build of a Dados it returns can be compared. Notes are optional and are shortened to
// this many bytes before the ellipsis is added.
constexpr std::size_t limiteDasNotas = 4000;

// Cut to at most `limite` bytes without splitting a UTF-8 sequence.
void cortar(std::string& texto, std::size_t limite) {
    if (texto.size() <= limite) return;
    // texto[fim] is the first byte to be dropped. If a two-byte "é" occupies bytes 3999 and 4000,
    // the cut at 4000 falls on its second byte and moves back to 3999, which drops the whole
    // letter.
    std::size_t fim = limite;
    // Back to the first byte of the sequence the cut falls in, unless the cut is on a boundary.
    while (fim > 0 && (static_cast<unsigned char>(texto[fim]) & 0xC0) == 0x80) --fim;
    texto.resize(fim);
}

}  // namespace

std::optional<std::vector<unsigned long>> partes(std::string_view versao) {
    std::vector<unsigned long> p;
    if (versao.empty() || versao.size() > 64) return std::nullopt;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t ponto = versao.find('.', inicio);
        const std::string_view parte = versao.substr(inicio, ponto == std::string_view::npos ? versao.npos : ponto - inicio);
        // Catches "1..2", ".1" and "1.": after a final dot, inicio equals the size and substr
        // gives an empty part.
        if (parte.empty()) return std::nullopt;
        unsigned long n = 0;
        const auto [fim, erro] = std::from_chars(parte.data(), parte.data() + parte.size(), n);
        // Stopping early rejects "2b", and a number too large for unsigned long is reported in
        // erro. A sign is not accepted either.
        if (erro != std::errc() || fim != parte.data() + parte.size()) return std::nullopt;
        p.push_back(n);
        if (ponto == std::string_view::npos) break;
        inicio = ponto + 1;
    }
    return p;
}

std::optional<int> comparar(std::string_view a, std::string_view b) {
    const auto pa = partes(a);
    const auto pb = partes(b);
    if (!pa || !pb) return std::nullopt;
    // Parts are compared as numbers, not as text: "1.10" is newer than "1.9" because 10 > 9.
    const std::size_t n = std::max(pa->size(), pb->size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned long x = i < pa->size() ? (*pa)[i] : 0;
        const unsigned long y = i < pb->size() ? (*pb)[i] : 0;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

bool maisNovo(const Dados& lancamento, std::string_view versao, std::string_view build) {
    const auto porVersao = comparar(lancamento.versao, versao);
    // Versions that cannot be compared never count as newer. The build is consulted only on a tie:
    // 1.3 build 1 beats 1.2 build 90.
    if (!porVersao) return false;
    if (*porVersao != 0) return *porVersao > 0;
    const auto porBuild = comparar(lancamento.build, build);
    return porBuild && *porBuild > 0;
}

std::optional<Dados> ler(std::string_view json, std::string_view lingua, std::string& erro) {
    // The false turns exceptions off, so malformed text gives a discarded value that is tested
    // next.
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) {
        erro = "the feed is not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        erro = "the feed is not a JSON object";
        return std::nullopt;
    }
    auto texto = [&](const char* chave) -> std::optional<std::string> {
        const auto it = doc.find(chave);
        if (it == doc.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };

    Dados d;
    const auto versao = texto("versao");
    const auto build = texto("build");
    const auto pagina = texto("pagina");
    if (!versao || !partes(*versao)) {
        erro = "the feed has no valid \"versao\"";
        return std::nullopt;
    }
    if (!build || !partes(*build)) {
        erro = "the feed has no valid \"build\"";
        return std::nullopt;
    }
    // Only a web page is ever opened from the feed, and only over HTTPS.
    const QUrl url(QString::fromStdString(pagina.value_or("")), QUrl::StrictMode);
    if (!pagina || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        erro = "the feed has no https \"pagina\"";
        return std::nullopt;
    }
    d.versao = *versao;
    d.build = *build;
    d.pagina = url.toString(QUrl::FullyEncoded).toStdString();

    if (const auto it = doc.find("notas"); it != doc.end()) {
        if (it->is_string()) {
            d.notas = it->get<std::string>();
        } else if (it->is_object()) {
            // Falls back from the requested language to "en", then to the first text found.
            // nlohmann::json keeps object keys sorted, so "first" means by key, not by position in
            // the feed. If no value is a string, the notes stay empty.
            if (const auto l = it->find(std::string(lingua)); l != it->end() && l->is_string()) {
                d.notas = l->get<std::string>();
            } else if (const auto en = it->find("en"); en != it->end() && en->is_string()) {
                d.notas = en->get<std::string>();
            } else {
                for (const auto& notas : *it) {
                    if (!notas.is_string()) continue;
                    d.notas = notas.get<std::string>();
                    break;
                }
            }
        } else if (!it->is_null()) {
            // A null "notas" is treated like a missing one; a number, boolean or array rejects the
            // whole feed.
            erro = "the feed's \"notas\" are neither text nor texts per language";
            return std::nullopt;
        }
    }
    if (d.notas.size() > limiteDasNotas) {
        cortar(d.notas, limiteDasNotas);
        d.notas += "…";
    }
    return d;
}

}  // namespace plataforma::Lancamento
