// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/pacote/escrita_de_entrada_desktop.hpp"

#include <string_view>

#include "core/linhas.hpp"

namespace plataforma::EntradaDeDesktop {

namespace {

// Well-formed UTF-8: no stray continuation bytes, no truncated or overlong sequences, no
// surrogates, nothing above U+10FFFF.
bool utf8Valido(std::string_view texto) {
    std::size_t i = 0;
    while (i < texto.size()) {
        const auto c = static_cast<unsigned char>(texto[i]);
        std::size_t n = 0;
        char32_t ponto = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            n = 1, ponto = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, ponto = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, ponto = c & 0x07;
        } else {
            return false;
        }
        // The n continuation bytes must all lie inside the text. With 3 bytes in all, a lead at
        // index 1 that wants n = 2 leaves 3 - 1 = 2, which is not more than n, so the text is
        // refused before anything is read past its end.
        if (texto.size() - i <= n) return false;
        for (std::size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(texto[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: C3 A7 starts as 0x03 and becomes (0x03 << 6) |
            // 0x27 = 0xE7, the letter "ç".
            ponto = (ponto << 6) | (d & 0x3F);
        }
        static constexpr char32_t menor[] = {0, 0x80, 0x800, 0x10000};
        // `menor[n]` is the smallest code point that needs n continuation bytes. C0 80 decodes to
        // 0, below 0x80, so it is refused as overlong.
        if (ponto < menor[n] || ponto > 0x10FFFF || (ponto >= 0xD800 && ponto <= 0xDFFF)) return false;
        i += n + 1;
    }
    return true;
}

bool temControle(std::string_view texto) {
    // The bytes are taken as unsigned: where char is signed, every byte of a multi-byte UTF-8
    // sequence would be negative and pass for a control character.
    for (unsigned char c : texto) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// One such character makes argumentoDoExec quote the whole argument. "%" is not among them, as it
// is doubled whether or not there are quotes.
bool reservado(char c) {
    static constexpr std::string_view reservados = " \t\n\"'\\><~|&;$*?#()`";
    return reservados.find(c) != std::string_view::npos;
}

bool letraOuDigito(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

bool identificadorValido(std::string_view id) {
    if (id.empty() || id.size() > 255) return false;
    int elementos = 0;
    std::size_t inicio = 0;
    while (true) {
        const std::size_t ponto = id.find('.', inicio);
        // Without a further dot the element runs to the end of the text. A leading, trailing or
        // doubled dot gives an empty element, which the next test refuses.
        const std::string_view elemento = id.substr(inicio, ponto == std::string_view::npos ? id.npos : ponto - inicio);
        if (elemento.empty() || (elemento[0] >= '0' && elemento[0] <= '9')) return false;
        for (char c : elemento) {
            if (!letraOuDigito(c) && c != '_' && c != '-') return false;
        }
        ++elementos;
        if (ponto == std::string_view::npos) break;
        inicio = ponto + 1;
    }
    // A name without a dot, such as "App", has one element and fails here; "org.App" has two and
    // passes.
    return elementos >= 2;
}

std::string valor(std::string_view texto) {
    std::string v;
    for (char c : texto) {
        // Readers drop the white space a value starts with.
        if (c == ' ' && v.empty()) {
            // Only the first space needs this: two spaces and "a" become "\s a", because `v` is no
            // longer empty at the second one and the reader's trimming stops at the backslash.
            v += "\\s";
            continue;
        }
        switch (c) {
            case '\\': v += "\\\\"; break;
            case '\n': v += "\\n"; break;
            case '\t': v += "\\t"; break;
            case '\r': v += "\\r"; break;
            default: v += c;
        }
    }
    return v;
}

std::optional<std::string> argumentoDoExec(std::string_view argumento, bool programa) {
    if (argumento.empty() || temControle(argumento) || !utf8Valido(argumento)) return std::nullopt;
    // "=" is not allowed in the program, and GLib, the launcher most desktops use, cannot find
    // a program whose path holds a "%" (it looks for the escaped "%%"). Such a program is
    // started from its own folder, which env takes as an argument, where both may stand.
    if (programa && argumento.find_first_of("=%") != std::string_view::npos) {
        const std::size_t barra = argumento.rfind('/');
        if (argumento[0] != '/' || barra == std::string_view::npos) return std::nullopt;
        // A program directly under the root keeps "/" as its folder, where cutting at the slash
        // would leave an empty one.
        const std::string_view pasta = barra == 0 ? std::string_view("/") : argumento.substr(0, barra);
        const std::string_view nome = argumento.substr(barra + 1);
        // env would take a name with "=" for a variable to set.
        if (nome.empty() || nome.find('=') != std::string_view::npos) return std::nullopt;
        // Both parts go through this same function as plain arguments, so it recurses only once.
        // "/opt/50%/app" gives `/usr/bin/env --chdir=/opt/50%% ./app`.
        const auto naPasta = argumentoDoExec("--chdir=" + std::string(pasta), false);
        const auto local = argumentoDoExec("./" + std::string(nome), false);
        if (!naPasta || !local) return std::nullopt;
        return std::string(programaDoAmbiente) + " " + *naPasta + " " + *local;
    }

    bool citar = false;
    for (char c : argumento) citar = citar || reservado(c);

    // For `a$b` the quoting gives `"a\$b"`, and the string escape then doubles the backslash:
    // `"a\\$b"`. A reader undoes the two layers in the opposite order.
    std::string exec;
    if (citar) exec += '"';
    for (char c : argumento) {
        if (citar && (c == '"' || c == '`' || c == '$' || c == '\\')) exec += '\\';
        exec += c;
        // A single "%" in an Exec starts a field code, which the launcher would expand or reject.
        if (c == '%') exec += '%';
    }
    if (citar) exec += '"';
    // The string escapes are undone before the quoting, so they go on last.
    return valor(exec);
}

std::optional<std::string> programaDoServico(std::string_view programa) {
    if (programa.empty() || temControle(programa) || !utf8Valido(programa)) return std::nullopt;
    std::string exec = "'";
    for (char c : programa) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped
            // quote added, and the quoting opened again: `it's` becomes `'it'\''s'`.
            exec += "'\\''";
        } else {
            exec += c;
        }
    }
    exec += '\'';
    // A second pass over the finished command line, so backslashes from the path and those the
    // quoting added are both doubled: `'it'\''s'` ends as `'it'\\''s'`.
    std::string escapado;
    for (char c : exec) {
        if (c == '\\') escapado += '\\';
        escapado += c;
    }
    return escapado;
}

namespace {

// Stricter than `valor`, which could escape a tab or a newline: a field holding one is refused
// rather than written.
bool campoValido(std::string_view texto) { return !texto.empty() && !temControle(texto) && utf8Valido(texto); }

}  // namespace

namespace {

// The id goes unescaped into a group header and into the ";"-separated Actions list, where a "]"
// or ";" would end it early.
bool idDeAcao(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id) {
        if (!letraOuDigito(c) && c != '-') return false;
    }
    return true;
}

// The locale of a key as the Desktop Entry Specification writes it: lang_COUNTRY@MODIFIER.
bool localDeChave(std::string_view local) {
    // The locale stands unescaped between the brackets of "Name[...]", so only characters that
    // cannot close them pass.
    if (local.empty()) return false;
    for (char c : local) {
        if (!letraOuDigito(c) && c != '_' && c != '@' && c != '.') return false;
    }
    return true;
}

// The "Actions" key and the groups after the main one; none when one cannot be written.
std::optional<std::string> gruposDasAcoes(const std::string& exec, const std::vector<Acao>& acoes, std::string& chave) {
    std::string grupos;
    for (const Acao& a : acoes) {
        if (!idDeAcao(a.id) || !campoValido(a.nome)) return std::nullopt;
        // Every id is followed by ";", the last one too, as in "on;off;". When a later action is
        // refused, `chave` is left partly filled and the caller drops it.
        chave += a.id + ";";
        grupos += "\n[Desktop Action " + a.id + "]\n";
        grupos += "Name=" + valor(a.nome) + "\n";
        for (const auto& [local, nome] : a.traducoes) {
            if (!localDeChave(local) || !campoValido(nome)) return std::nullopt;
            grupos += "Name[" + local + "]=" + valor(nome) + "\n";
        }
        // `exec` comes already escaped, and perhaps in its env form, so the action's arguments are
        // simply appended: "/opt/app" with "on" and "30m" gives `Exec=/opt/app on 30m`.
        grupos += "Exec=" + exec;
        for (const std::string& argumento : a.argumentos) {
            const auto arg = argumentoDoExec(argumento, false);
            if (!arg) return std::nullopt;
            grupos += " " + *arg;
        }
        grupos += "\n";
    }
    return grupos;
}

}  // namespace

std::optional<std::string> entrada(const RegistroNoLancador& r, const std::optional<std::string>& icone,
                                   const std::vector<Acao>& acoes) {
    if (!identificadorValido(r.identificador) || !campoValido(r.nome) || !campoValido(r.pacote)) return std::nullopt;
    if (icone && !campoValido(*icone)) return std::nullopt;
    const auto exec = argumentoDoExec(r.executavel, true);
    if (!exec) return std::nullopt;

    std::string e = "[Desktop Entry]\n"
                    "Type=Application\n";
    e += "Version=" + std::string(versao) + "\n";
    e += "Name=" + valor(r.nome) + "\n";
    e += "Exec=" + *exec + "\n";
    if (icone) e += "Icon=" + valor(*icone) + "\n";
    std::string chaveDasAcoes;
    // Built before the main group is finished, because the Actions key needs the ids, but appended
    // last: a key belongs to the group header above it, so main keys written after these groups
    // would land in an action.
    const auto grupos = gruposDasAcoes(*exec, acoes, chaveDasAcoes);
    if (!grupos) return std::nullopt;
    e += "Terminal=false\n"
         "Categories=Utility;\n"
         "DBusActivatable=true\n";
    if (!acoes.empty()) e += "Actions=" + chaveDasAcoes + "\n";
    e += std::string(marca) + "=" + valor(r.pacote) + "\n";
    return e + *grupos;
}

std::optional<std::string> servico(const RegistroNoLancador& r) {
    if (!identificadorValido(r.identificador) || !campoValido(r.pacote)) return std::nullopt;
    const auto exec = programaDoServico(r.executavel);
    if (!exec) return std::nullopt;
    std::string s = "[D-BUS Service]\n";
    // The identifier needs no escaping, since identificadorValido let through only letters,
    // digits, ".", "_" and "-".
    s += "Name=" + r.identificador + "\n";
    s += "Exec=" + *exec + "\n";
    s += std::string(marca) + "=" + valor(r.pacote) + "\n";
    return s;
}

bool nossa(std::string_view conteudo) {
    // The "=" belongs to the search, so a longer key that merely begins with the mark does not
    // count. The value is not looked at.
    const std::string linha = std::string(marca) + "=";
    for (const std::string_view l : lumora::Linhas(conteudo))
        if (l.starts_with(linha)) return true;
    return false;
}

}  // namespace plataforma::EntradaDeDesktop
