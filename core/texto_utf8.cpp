// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/texto_utf8.hpp"

namespace lumora {

namespace {

// Checks, repairs and escapes UTF-8 by walking a text one piece at a time. One scanner judges the
// piece at an index and gives its length or, with a result of 0, the size of the ill-formed piece
// there, so validation, repair and terminal echo agree on what is malformed. The repair and the
// echo advance by whichever count applies; it is at least 1, which is what makes their loops end.
constexpr std::string_view substituto = "\xEF\xBF\xBD";

// The length of the well-formed sequence at `i`, or 0 with `invalidos` set to how many bytes
// form the ill-formed piece there (at least 1).
std::size_t sequenciaEm(std::string_view t, std::size_t i, std::size_t& invalidos) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char menor = 0x80, maior = 0xBF;  // allowed range of the second byte
    // C0 and C1 are left out because they could only begin overlong forms; F5 and above would pass
    // U+10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 2;
        if (c == 0xE0) menor = 0xA0;  // overlong
        if (c == 0xED) maior = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 3;
        if (c == 0xF0) menor = 0x90;  // overlong
        if (c == 0xF4) maior = 0x8F;  // above U+10FFFF
    } else {
        invalidos = 1;
        return 0;
    }
    for (std::size_t k = 1; k <= n; ++k) {
        if (i + k >= t.size()) {
            invalidos = k;
            return 0;
        }
        const auto d = static_cast<unsigned char>(t[i + k]);
        const bool cabe = k == 1 ? (d >= menor && d <= maior) : (d & 0xC0) == 0x80;
        if (!cabe) {
            // The byte that failed is not counted, so the caller reads it again as a possible
            // start: E2 41 gives one bad byte, then a plain A.
            invalidos = k;
            return 0;
        }
    }
    return n + 1;
}

}  // namespace

bool utf8Valido(std::string_view texto) {
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t invalidos = 0;
        const std::size_t n = sequenciaEm(texto, i, invalidos);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string utf8Reparado(std::string_view texto) {
    if (utf8Valido(texto)) return std::string(texto);
    std::string r;
    r.reserve(texto.size() + 8);
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t invalidos = 0;
        const std::size_t n = sequenciaEm(texto, i, invalidos);
        if (n == 0) {
            r += substituto;
            i += invalidos;
        } else {
            r.append(texto, i, n);
            i += n;
        }
    }
    return r;
}

std::string utf8Mostravel(std::string_view texto, std::size_t maximo) {
    static constexpr char hexa[] = "0123456789abcdef";
    const auto byte = [](std::string& r, unsigned char c) {
        r += "\\x";
        r += hexa[c >> 4];
        r += hexa[c & 0xF];
    };
    std::string r;
    std::size_t caracteres = 0;
    std::size_t i = 0;
    while (i < texto.size()) {
        // Tested before the next piece is read, so the ellipsis appears only when text is left
        // over: with a maximum of 2, "ab" stays whole and "abc" becomes "ab…". An ill-formed piece
        // counts as one, however many escapes it takes.
        if (caracteres == maximo) {
            r += "\u2026";
            break;
        }
        ++caracteres;
        std::size_t invalidos = 0;
        const std::size_t n = sequenciaEm(texto, i, invalidos);
        if (n == 0) {
            for (std::size_t k = 0; k < invalidos; ++k) byte(r, static_cast<unsigned char>(texto[i + k]));
            i += invalidos;
            continue;
        }
        const auto c = static_cast<unsigned char>(texto[i]);
        if (n == 1) {
            switch (c) {
                case '\\': r += "\\\\"; break;
                case '\n': r += "\\n"; break;
                case '\r': r += "\\r"; break;
                case '\t': r += "\\t"; break;
                default:
                    if (c < 0x20 || c == 0x7F) {
                        byte(r, c);
                    } else {
                        r += static_cast<char>(c);
                    }
            }
        } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(texto[i + 1]) < 0xA0) {
            // The C1 controls, U+0080 to U+009F: terminals act on some of them too.
            const auto d = static_cast<unsigned char>(texto[i + 1]);
            r += "\\u00";
            r += hexa[d >> 4];
            r += hexa[d & 0xF];
        } else {
            r.append(texto, i, n);
        }
        i += n;
    }
    return r;
}

}  // namespace lumora
