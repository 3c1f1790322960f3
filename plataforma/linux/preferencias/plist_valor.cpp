// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/preferencias/plist_valor.hpp"

#include <plist/plist.h>

#include <fcntl.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/texto_utf8.hpp"
#include "plataforma/linux/comum/leitura.hpp"
#include "plataforma/linux/preferencias/plist_binario.hpp"

namespace plataforma::plist {

namespace {

using lumora::Data;
using lumora::Valor;

// Seconds from the Unix epoch to 2001-01-01, the property-list reference date.
constexpr double referencia2001 = 978307200.0;

// plist_free recurses once per level, and a file of a few MiB can nest hundreds of thousands
// deep: empty the containers from the bottom up, so that each free goes one level down at most.
void liberar(plist_t raiz) {
    // The first pass only collects: nothing is removed while `pendentes` still holds borrowed
    // nodes, since removing an item from its container frees it.
    std::vector<plist_t> conteineres;
    std::vector<plist_t> pendentes{raiz};
    while (!pendentes.empty()) {
        plist_t no = pendentes.back();
        pendentes.pop_back();
        const plist_type tipo = plist_get_node_type(no);
        if (tipo == PLIST_ARRAY) {
            conteineres.push_back(no);
            const std::uint32_t n = plist_array_get_size(no);
            for (std::uint32_t i = 0; i < n; ++i) pendentes.push_back(plist_array_get_item(no, i));
        } else if (tipo == PLIST_DICT) {
            conteineres.push_back(no);
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(no, &iter);
            for (;;) {
                char* chave = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(no, iter, &chave, &item);
                // The key is a copy that the caller must free, while `item` still belongs to the
                // dictionary.
                std::free(chave);
                if (item == nullptr) break;
                pendentes.push_back(item);
            }
            std::free(iter);
        }
    }
    // Every container comes after its parent, so walking back empties children first.
    for (auto it = conteineres.rbegin(); it != conteineres.rend(); ++it) {
        plist_t no = *it;
        if (plist_get_node_type(no) == PLIST_ARRAY) {
            // Taking the last item each time leaves the other indices unchanged. Any container
            // among the items was emptied earlier in this walk, so freeing it does not descend
            // further.
            for (std::uint32_t n = plist_array_get_size(no); n > 0; --n) plist_array_remove_item(no, n - 1);
        } else {
            // The keys are gathered first and removed afterwards, because removing an entry during
            // the iteration would pull the table from under the iterator.
            std::vector<std::string> chaves;
            plist_dict_iter iter = nullptr;
            plist_dict_new_iter(no, &iter);
            for (;;) {
                char* chave = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(no, iter, &chave, &item);
                if (item == nullptr) {
                    std::free(chave);
                    break;
                }
                if (chave != nullptr) chaves.emplace_back(chave);
                std::free(chave);
            }
            std::free(iter);
            for (const std::string& c : chaves) plist_dict_remove_item(no, c.c_str());
        }
    }
    plist_free(raiz);
}

// Lets `No` own a whole tree. `unique_ptr` does not call its deleter for a null pointer, so
// `liberar` gets a real root even when parsing produced nothing.
struct Liberar {
    void operator()(void* no) const { liberar(static_cast<plist_t>(no)); }
};
using No = std::unique_ptr<void, Liberar>;

// Rounds down, not towards zero: half a second before the reference date gives -1, half a second
// after it gives 0. NaN is handled first because it fails both range comparisons and would reach
// the cast, which is undefined for it.
std::int32_t segundosDesde2001(double unix) {
    const double s = std::floor(unix - referencia2001);
    if (std::isnan(s)) return 0;
    if (s <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (s >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(s);
}

// Builds the tree recursively, one level of calls per level of nesting. Appending or setting a
// child hands it to its parent, so the caller frees only the returned root.
plist_t paraNo(const Valor& valor) {
    struct Visitante {
        plist_t operator()(const std::string& t) const { return plist_new_string(t.c_str()); }
        plist_t operator()(const Valor::Lista& lista) const {
            plist_t a = plist_new_array();
            for (const Valor& v : lista) plist_array_append_item(a, paraNo(v));
            return a;
        }
        plist_t operator()(const Valor::Bytes& b) const {
            return plist_new_data(reinterpret_cast<const char*>(b.data()), b.size());
        }
        plist_t operator()(bool b) const { return plist_new_bool(b ? 1 : 0); }
        // A negative number travels as its unsigned bit pattern: -1 becomes 2^64 - 1 in the node,
        // and the cast in `deNo` turns that back into -1.
        plist_t operator()(std::int64_t n) const { return plist_new_uint(static_cast<std::uint64_t>(n)); }
        plist_t operator()(double x) const { return plist_new_real(x); }
        plist_t operator()(const Data& d) const { return plist_new_date(segundosDesde2001(d.segundos), 0); }
        plist_t operator()(const Valor::Dicionario& dic) const {
            plist_t d = plist_new_dict();
            for (const auto& [chave, v] : dic) plist_dict_set_item(d, chave.c_str(), paraNo(v));
            return d;
        }
    };
    return std::visit(Visitante{}, valor.caso());
}

// A node the typed model has no kind for (keys on their own, keyed-archive UIDs).
struct SemTipo {};
// A value nested deeper than `profundidadeMaxima`.
struct FundoDemais {};

// Declared ahead because `deNo` and `dicionarioDeNo` call each other.
Valor deNo(plist_t no, int nivel);

// Calls `cadaUm(chave, item)` for each entry of a dictionary node, its key already valid UTF-8.
template <class CadaUm>
void paraCadaEntrada(plist_t no, CadaUm&& cadaUm) {
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(no, &iter);
    if (iter == nullptr) throw SemTipo{};
    // Frees the iterator on the exceptions too: both `cadaUm` and the missing-key case can throw
    // out of the loop.
    const std::unique_ptr<void, decltype(&std::free)> guardaDoIter(iter, &std::free);
    for (;;) {
        char* chave = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(no, iter, &chave, &item);
        // Takes the key before the end-of-entries test, so that each way out of the iteration
        // frees it.
        const std::unique_ptr<char, decltype(&std::free)> guardaDaChave(chave, &std::free);
        if (item == nullptr) break;
        if (chave == nullptr) throw SemTipo{};
        cadaUm(lumora::utf8Reparado(chave), item);
    }
}

// `FundoDemais` passes through here uncaught, so a value too deep inside this dictionary costs the
// whole root entry, not just the inner one. Keys that become equal once repaired collapse into
// one, and the last one read wins.
Valor::Dicionario dicionarioDeNo(plist_t no, int nivel) {
    Valor::Dicionario dic;
    paraCadaEntrada(no, [&](std::string chave, plist_t item) {
        dic.insert_or_assign(std::move(chave), deNo(item, nivel + 1));
    });
    return dic;
}

// The root's own entries: one nested too deep is left out alone, the others are kept.
Valor::Dicionario raizDeNo(plist_t no, bool& incompleta) {
    Valor::Dicionario dic;
    paraCadaEntrada(no, [&](std::string chave, plist_t item) {
        // The `try` sits inside the callback so that the loop goes on to the next entry. `SemTipo`
        // is not caught here and ends the whole reading in `lerDicionario`.
        try {
            dic.insert_or_assign(std::move(chave), deNo(item, 1));
        } catch (const FundoDemais&) {
            incompleta = true;
        }
    });
    return dic;
}

// `nivel` is 1 for a value directly under the root. Only containers are tested against the limit:
// one at level 1024 is accepted and one at 1025 throws, while a string inside the former, itself
// at 1025, is still read. The test also bounds this recursion.
Valor deNo(plist_t no, int nivel) {
    switch (plist_get_node_type(no)) {
        case PLIST_BOOLEAN: {
            std::uint8_t b = 0;
            plist_get_bool_val(no, &b);
            return Valor(b != 0);
        }
        case PLIST_UINT: {
            std::uint64_t n = 0;
            plist_get_uint_val(no, &n);
            return Valor(static_cast<std::int64_t>(n));
        }
        case PLIST_REAL: {
            double x = 0;
            plist_get_real_val(no, &x);
            return Valor(x);
        }
        case PLIST_STRING: {
            std::uint64_t comprimento = 0;
            const char* p = plist_get_string_ptr(no, &comprimento);
            // Written back as it was read, a stray byte would make the whole file unreadable to
            // any standard XML reader.
            return Valor(p == nullptr ? std::string() : lumora::utf8Reparado(std::string_view(p, comprimento)));
        }
        case PLIST_DATA: {
            std::uint64_t comprimento = 0;
            const char* p = plist_get_data_ptr(no, &comprimento);
            const auto* b = reinterpret_cast<const std::uint8_t*>(p);
            // Copies the bytes, since `p` points into the node, which is freed when the reading
            // ends.
            return Valor(p == nullptr ? Valor::Bytes() : Valor::Bytes(b, b + comprimento));
        }
        case PLIST_DATE: {
            std::int32_t s = 0;
            std::int32_t us = 0;
            plist_get_date_val(no, &s, &us);
            // Undoes the shift made in `segundosDesde2001`: 0 seconds and 500000 microseconds give
            // 978307200.5.
            return Valor(Data{static_cast<double>(s) + static_cast<double>(us) / 1e6 + referencia2001});
        }
        case PLIST_ARRAY: {
            if (nivel > profundidadeMaxima) throw FundoDemais{};
            Valor::Lista lista;
            const std::uint32_t n = plist_array_get_size(no);
            lista.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) lista.push_back(deNo(plist_array_get_item(no, i), nivel + 1));
            return Valor(std::move(lista));
        }
        case PLIST_DICT:
            if (nivel > profundidadeMaxima) throw FundoDemais{};
            return Valor(dicionarioDeNo(no, nivel));
        case PLIST_KEY:
        case PLIST_UID:
        case PLIST_NONE:
            break;
    }
    // Reached by the kinds listed just above and by any node type the switch does not name.
    throw SemTipo{};
}

}  // namespace

std::optional<Valor::Dicionario> lerDicionario(std::string_view conteudo) {
    bool incompleta = false;
    return lerDicionario(conteudo, incompleta);
}

// `incompleta` is set to true when an entry is dropped but is not reset here, so the caller must
// pass it in as false.
std::optional<Valor::Dicionario> lerDicionario(std::string_view conteudo, bool& incompleta) {
    // libplist takes the length as 32 bits; without this limit the cast below would cut a larger
    // size short.
    if (conteudo.empty() || conteudo.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    // libplist's binary reader recurses once per level and expands shared objects as often as
    // they are referenced: look at the shape first.
    if (conteudo.starts_with("bplist") && !binarioAceitavel(conteudo)) return std::nullopt;
    plist_t bruto = nullptr;
    plist_from_memory(conteudo.data(), static_cast<std::uint32_t>(conteudo.size()), &bruto);
    // Ownership starts here, so each later return frees the tree. `bruto` began as null, and a
    // parse that leaves it so is caught by the next test.
    const No raiz(bruto);
    if (!raiz || plist_get_node_type(raiz.get()) != PLIST_DICT) return std::nullopt;
    try {
        return raizDeNo(raiz.get(), incompleta);
    } catch (const SemTipo&) {
        return std::nullopt;
    }
}

Leitura lerArquivo(const std::filesystem::path& arquivo) {
    std::string conteudo;
    // The qualified name is needed: inside this namespace, a plain `lerArquivo` would find only
    // the one-argument function being defined.
    switch (plataforma::lerArquivo(AT_FDCWD, arquivo.c_str(), conteudo, ComoLer{})) {
        case ResultadoDaLeitura::lido:
            break;
        case ResultadoDaLeitura::ausente:
            return {Estado::ausente, {}};
        case ResultadoDaLeitura::naoRegular:
            return {Estado::naoRegular, {}};
        case ResultadoDaLeitura::grandeDemais:
        case ResultadoDaLeitura::falhou:
            return {Estado::ilegivel, {}};
    }
    bool incompleta = false;
    auto valores = lerDicionario(conteudo, incompleta);
    if (!valores) return {Estado::ilegivel, {}};
    return {Estado::lido, std::move(*valores), incompleta};
}

std::string paraXml(const Valor::Dicionario& valores) {
    const No raiz(paraNo(Valor(valores)));
    char* xml = nullptr;
    std::uint32_t comprimento = 0;
    plist_to_xml(raiz.get(), &xml, &comprimento);
    // If no XML was produced, `xml` is still null and the result is an empty string. Otherwise the
    // text is copied before libplist's buffer is released.
    std::string texto(xml == nullptr ? "" : xml, xml == nullptr ? 0 : comprimento);
    plist_to_xml_free(xml);
    return texto;
}

namespace {

// Texts are written as C strings, so a text ends at its first NUL on disk; and only valid UTF-8
// keeps the file readable to standard XML readers.
std::string comoTextoNoArquivo(const std::string& t) { return lumora::utf8Reparado(t.substr(0, t.find('\0'))); }

}  // namespace

// Rebuilds lists and dictionaries recursively; booleans, numbers and bytes fall through to the end
// and come back as they were.
Valor comoNoArquivo(Valor valor) {
    if (const auto* lista = valor.como<Valor::Lista>()) {
        Valor::Lista nova;
        nova.reserve(lista->size());
        for (const Valor& v : *lista) nova.push_back(comoNoArquivo(v));
        return nova;
    }
    if (const auto* dic = valor.como<Valor::Dicionario>()) {
        Valor::Dicionario novo;
        // Keys that differ only after a NUL become one: "a\0x" and "a\0y" both end as "a", and the
        // later in iteration order wins, as it does when `paraNo` sets the same key twice.
        for (const auto& [chave, v] : *dic) novo.insert_or_assign(comoTextoNoArquivo(chave), comoNoArquivo(v));
        return novo;
    }
    if (const auto* t = valor.como<std::string>()) return comoTextoNoArquivo(*t);
    if (const auto* d = valor.como<Data>()) {
        // 978307201.75 is 1.75 seconds after the reference, is floored to 1 and comes back as
        // 978307201. A NaN becomes the reference date itself.
        return Data{static_cast<double>(segundosDesde2001(d->segundos)) + referencia2001};
    }
    return valor;
}

}  // namespace plataforma::plist
