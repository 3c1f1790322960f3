/*
 * Converts between libplist's node trees and the typed Valor, and reads property lists from disk.
 * Reading goes from lerArquivo to lerDicionario, which parses the bytes; dicionarioDeNo and deNo
 * then call each other down the tree, and a SemTipo thrown at any depth makes the whole read fail.
 * Writing goes from paraXml through paraNo. comoNoArquivo foretells what a value becomes on such a
 * round trip, so it has to change along with paraNo and deNo.
 */
#include "plataforma/linux/plist_valor.hpp"

#include <plist/plist.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <system_error>

namespace plataforma::plist {

namespace {

using lumora::Data;
using lumora::Valor;

// Seconds from the Unix epoch to 2001-01-01, the property-list reference date.
constexpr double referencia2001 = 978307200.0;

// plist_free releases a node with everything below it, so only a root may be held this way; a
// child belongs to its parent.
struct Liberar {
    void operator()(void* no) const { plist_free(static_cast<plist_t>(no)); }
};
using No = std::unique_ptr<void, Liberar>;

std::int32_t segundosDesde2001(double unix) {
    // Rounds down, not towards zero: 978307199.5 is -0.5 from the reference and becomes -1.
    const double s = std::floor(unix - referencia2001);
    // NaN fails both range checks below and would reach the cast, which is undefined for it. The
    // same holds for values out of range, hence the clamping before the cast.
    if (std::isnan(s)) return 0;
    if (s <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    if (s >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(s);
}

// Builds a new tree that the caller owns. Children are built by recursion and handed to their
// array or dictionary, which frees them with itself.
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
        // A negative number goes in as its unsigned counterpart: -1 becomes 18446744073709551615,
        // and the cast in deNo turns that into -1 again.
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

Valor deNo(plist_t no);

Valor::Dicionario dicionarioDeNo(plist_t no) {
    Valor::Dicionario dic;
    plist_dict_iter iter = nullptr;
    plist_dict_new_iter(no, &iter);
    if (iter == nullptr) throw SemTipo{};
    // The iterator and each key are heap memory that the caller has to free. The guards do so also
    // when deNo throws from deep inside the tree.
    const std::unique_ptr<void, decltype(&std::free)> guardaDoIter(iter, &std::free);
    for (;;) {
        char* chave = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(no, iter, &chave, &item);
        const std::unique_ptr<char, decltype(&std::free)> guardaDaChave(chave, &std::free);
        // A null item marks the end of the dictionary.
        if (item == nullptr) break;
        if (chave == nullptr) throw SemTipo{};
        dic.insert_or_assign(std::string(chave), deNo(item));
    }
    return dic;
}

// Copies the node into a Valor and leaves ownership of the tree where it was. Node kinds without a
// counterpart leave the switch and throw.
Valor deNo(plist_t no) {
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
            // The length is passed on, so the text does not depend on a closing NUL.
            return Valor(p == nullptr ? std::string() : std::string(p, comprimento));
        }
        case PLIST_DATA: {
            std::uint64_t comprimento = 0;
            const char* p = plist_get_data_ptr(no, &comprimento);
            const auto* b = reinterpret_cast<const std::uint8_t*>(p);
            return Valor(p == nullptr ? Valor::Bytes() : Valor::Bytes(b, b + comprimento));
        }
        case PLIST_DATE: {
            std::int32_t s = 0;
            std::int32_t us = 0;
            plist_get_date_val(no, &s, &us);
            // Seconds and microseconds from 2001 become Unix seconds: 0 and 500000 give
            // 978307200.5.
            return Valor(Data{static_cast<double>(s) + static_cast<double>(us) / 1e6 + referencia2001});
        }
        case PLIST_ARRAY: {
            Valor::Lista lista;
            const std::uint32_t n = plist_array_get_size(no);
            lista.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) lista.push_back(deNo(plist_array_get_item(no, i)));
            return Valor(std::move(lista));
        }
        case PLIST_DICT:
            return Valor(dicionarioDeNo(no));
        case PLIST_KEY:
        case PLIST_UID:
        case PLIST_NONE:
            break;
    }
    throw SemTipo{};
}

}  // namespace

std::optional<Valor::Dicionario> lerDicionario(std::string_view conteudo) {
    // libplist takes a 32-bit length, so larger content is refused before the cast could cut it
    // down.
    if (conteudo.empty() || conteudo.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    plist_t bruto = nullptr;
    plist_from_memory(conteudo.data(), static_cast<std::uint32_t>(conteudo.size()), &bruto);
    const No raiz(bruto);
    // `bruto` stays null when parsing fails, which makes `raiz` empty.
    if (!raiz || plist_get_node_type(raiz.get()) != PLIST_DICT) return std::nullopt;
    try {
        return dicionarioDeNo(raiz.get());
    } catch (const SemTipo&) {
        return std::nullopt;
    }
}

Leitura lerArquivo(const std::filesystem::path& arquivo) {
    std::error_code erro;
    const auto estado = std::filesystem::status(arquivo, erro);
    // Only a file that is not there, or a link to nothing, counts as absent. Other errors, such as
    // a folder without access, go on to the open below and end as `ilegivel`.
    if (estado.type() == std::filesystem::file_type::not_found) return {Estado::ausente, {}};
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada) return {Estado::ilegivel, {}};
    const std::string conteudo((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    if (entrada.bad()) return {Estado::ilegivel, {}};
    auto valores = lerDicionario(conteudo);
    if (!valores) return {Estado::ilegivel, {}};
    return {Estado::lido, std::move(*valores)};
}

std::string paraXml(const Valor::Dicionario& valores) {
    const No raiz(paraNo(Valor(valores)));
    char* xml = nullptr;
    std::uint32_t comprimento = 0;
    plist_to_xml(raiz.get(), &xml, &comprimento);
    std::string texto(xml == nullptr ? "" : xml, xml == nullptr ? 0 : comprimento);
    // The buffer is libplist's and goes back through its own function, after the text has been
    // copied out of it.
    plist_to_xml_free(xml);
    return texto;
}

namespace {

// Texts are written as C strings, so a text ends at its first NUL on disk.
std::string ateONulo(const std::string& t) { return t.substr(0, t.find('\0')); }

}  // namespace

// Walks lists and dictionaries to the leaves and cuts down texts, keys and dates. Booleans,
// numbers and bytes come back as they are.
Valor comoNoArquivo(Valor valor) {
    if (const auto* lista = valor.como<Valor::Lista>()) {
        Valor::Lista nova;
        nova.reserve(lista->size());
        for (const Valor& v : *lista) nova.push_back(comoNoArquivo(v));
        return nova;
    }
    if (const auto* dic = valor.como<Valor::Dicionario>()) {
        Valor::Dicionario novo;
        // Keys that differ only after a NUL fall together, and the later one in the dictionary's
        // order wins.
        for (const auto& [chave, v] : *dic) novo.insert_or_assign(ateONulo(chave), comoNoArquivo(v));
        return novo;
    }
    if (const auto* t = valor.como<std::string>()) return ateONulo(*t);
    if (const auto* d = valor.como<Data>()) {
        // The trip to whole seconds and back turns 978307200.9 into 978307200.0.
        return Data{static_cast<double>(segundosDesde2001(d->segundos)) + referencia2001};
    }
    return valor;
}

}  // namespace plataforma::plist
