// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/preferencias/plist_binario.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace plataforma::plist {

namespace {

// Decides whether a binary property list has an acceptable shape, without building any value from
// it. The trailer at the end gives the field widths, the object count, the root's index and the
// table's start, and these are checked first because later reads compute positions from them. An
// explicit stack then walks depth-first from the root, decoding each object's marker through the
// table. Finished objects keep their numbers in arrays indexed by object, so a shared one is
// decoded once but counted at every reference.
constexpr std::size_t tamanhoDoTrailer = 32;
constexpr std::size_t tamanhoDoCabecalho = 8;

// Reads big-endian: bytes 01 02 give 1, then (1 << 8) | 2 = 258. `em` is compared with the size
// before the subtraction, so a huge position cannot wrap round.
std::optional<std::uint64_t> inteiro(std::string_view t, std::uint64_t em, std::size_t bytes) {
    if (bytes == 0 || bytes > 8 || em > t.size() || t.size() - em < bytes) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(t[em + i]);
    return v;
}

// Where a container's references begin and how many there are; none for a leaf.
struct Conteiner {
    std::uint64_t refs;
    std::uint64_t quantas;
};

struct Tabela {
    std::string_view t;
    std::size_t tamanhoDoOffset;
    std::size_t tamanhoDaRef;
    std::uint64_t objetos;
    std::uint64_t inicioDaTabela;
    std::uint64_t fimDosObjetos;

    // False when the object's bytes leave the file; `c` set for a container.
    bool ler(std::uint64_t objeto, std::optional<Conteiner>& c) const {
        c.reset();
        // The product cannot overflow: `binarioAceitavel` has already shown that the whole table
        // fits before the trailer, and it passes only indices below `objetos`.
        const auto em = inteiro(t, inicioDaTabela + objeto * tamanhoDoOffset, tamanhoDoOffset);
        if (!em || *em < tamanhoDoCabecalho || *em >= fimDosObjetos) return false;
        const auto marca = static_cast<unsigned char>(t[*em]);
        const unsigned tipo = marca >> 4;
        if (tipo != 0xA && tipo != 0xC && tipo != 0xD) return true;
        std::uint64_t quantas = marca & 0x0F;
        std::uint64_t refs = *em + 1;
        // A low nibble of 0xF says the count follows as an integer object. After marker 0xAF,
        // bytes 11 01 00 mean a two-byte integer, so `quantas` is 256 and `refs` ends at `*em` +
        // 4.
        if (quantas == 0x0F) {
            if (refs >= fimDosObjetos) return false;
            const auto marcaDoInteiro = static_cast<unsigned char>(t[refs]);
            if ((marcaDoInteiro >> 4) != 0x1 || (marcaDoInteiro & 0x0F) > 3) return false;
            const std::size_t bytes = std::size_t{1} << (marcaDoInteiro & 0x0F);
            const auto n = inteiro(t, refs + 1, bytes);
            if (!n) return false;
            quantas = *n;
            refs += 1 + bytes;
        }
        if (tipo == 0xD) {
            // Tested before doubling, so the product stays within 64 bits.
            if (quantas > fimDosObjetos) return false;
            quantas *= 2;  // keys, then values
        }
        // Dividing the space left avoids an overflowing multiplication: with 20 bytes and two-byte
        // references, 10 fit and 11 are refused.
        if (quantas > fimDosObjetos || refs > fimDosObjetos ||
            (fimDosObjetos - refs) / tamanhoDaRef < quantas) {
            return false;
        }
        c = Conteiner{refs, quantas};
        return true;
    }
};

}  // namespace

bool binarioAceitavel(std::string_view t) {
    if (t.size() < tamanhoDoCabecalho + tamanhoDoTrailer || !t.starts_with("bplist")) return false;
    const std::uint64_t trailer = t.size() - tamanhoDoTrailer;
    Tabela tab{t, static_cast<unsigned char>(t[trailer + 6]), static_cast<unsigned char>(t[trailer + 7]), 0, 0, 0};
    const auto objetos = inteiro(t, trailer + 8, 8);
    const auto topo = inteiro(t, trailer + 16, 8);
    const auto inicio = inteiro(t, trailer + 24, 8);
    if (tab.tamanhoDoOffset < 1 || tab.tamanhoDoOffset > 8 || tab.tamanhoDaRef < 1 || tab.tamanhoDaRef > 8) {
        return false;
    }
    if (!objetos || !topo || !inicio || *objetos == 0 || *topo >= *objetos) return false;
    // This also ties `objetos` to the file's size, which bounds the vectors allocated below.
    if (*inicio < tamanhoDoCabecalho || *inicio > trailer || (trailer - *inicio) / tab.tamanhoDoOffset < *objetos) {
        return false;
    }
    tab.objetos = *objetos;
    tab.inicioDaTabela = *inicio;
    tab.fimDosObjetos = *inicio;

    // Per object: its height once known (leaves 0), or one of the two marks; and how many
    // nodes it stands for, saturated just past the limit.
    constexpr std::uint16_t novo = 0xFFFF, aberto = 0xFFFE;
    std::vector<std::uint16_t> altura(tab.objetos, novo);
    std::vector<std::uint32_t> nos(tab.objetos, 0);
    constexpr std::uint32_t teto = nosMaximosDoBinario + 1;

    struct Quadro {
        std::uint64_t objeto;
        Conteiner c;
        std::uint64_t proxima = 0;
        std::uint16_t altura = 0;
        std::uint32_t nos = 1;
    };
    std::vector<Quadro> pilha;
    auto somar = [&](Quadro& q, std::uint16_t a, std::uint32_t n) {
        if (a + 1 > q.altura) q.altura = static_cast<std::uint16_t>(a + 1);
        // Both terms are at most `teto`, so the sum fits in 32 bits. A dictionary with one key and
        // one leaf value counts 1 + 1 + 1 = 3.
        q.nos = q.nos + n >= teto ? teto : q.nos + n;
    };

    std::optional<Conteiner> c;
    if (!tab.ler(*topo, c)) return false;
    if (!c) return true;
    altura[*topo] = aberto;
    pilha.push_back({*topo, *c});
    while (!pilha.empty()) {
        Quadro& q = pilha.back();
        if (q.proxima < q.c.quantas) {
            const auto ref = inteiro(t, q.c.refs + q.proxima * tab.tamanhoDaRef, tab.tamanhoDaRef);
            // Advanced before any descent, so the parent resumes at its next reference once the
            // child is popped.
            ++q.proxima;
            if (!ref || *ref >= tab.objetos) return false;
            if (altura[*ref] == aberto) return false;  // a cycle
            if (altura[*ref] != novo) {
                somar(q, altura[*ref], nos[*ref]);
                if (q.nos >= teto) return false;
                continue;
            }
            if (!tab.ler(*ref, c)) return false;
            if (!c) {
                altura[*ref] = 0;
                nos[*ref] = 1;
                somar(q, 0, 1);
                if (q.nos >= teto) return false;
                continue;
            }
            if (pilha.size() >= alturaMaximaDoBinario) return false;
            altura[*ref] = aberto;
            pilha.push_back({*ref, *c});  // `q` is not used past this point
            continue;
        }
        // Copied because `pop_back` destroys the frame `q` refers to. Replacing the `aberto` mark
        // makes later references to this object count as sharing, not as a cycle.
        const Quadro feito = q;
        pilha.pop_back();
        altura[feito.objeto] = feito.altura;
        nos[feito.objeto] = feito.nos;
        if (feito.nos >= teto) return false;
        if (!pilha.empty()) somar(pilha.back(), feito.altura, feito.nos);
    }
    return true;
}

}  // namespace plataforma::plist
