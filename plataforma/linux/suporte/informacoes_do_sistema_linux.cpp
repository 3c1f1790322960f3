// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/informacoes_do_sistema_linux.hpp"

#include <fcntl.h>
#include <sys/utsname.h>

#include <QString>
#include <cerrno>

#include "core/linhas.hpp"
#include "plataforma/linux/comum/leitura.hpp"

// Answers questions about the machine, the distribution and this process from small files below
// raiz_, uname and the process's own environment. File contents pass through conteudoDe, which
// turns a failed read into none, and texto, lerOsRelease or traducaoDetectada then interprets
// them. Those interpreters work on text alone, so they need no file system. The root redirects
// file reads only: uname, environ and the process name still describe the running system.
extern char** environ;

namespace plataforma {

namespace {

std::optional<std::string> conteudoDe(const std::filesystem::path& caminho) {
    std::string conteudo;
    if (!plataforma::lerArquivo(AT_FDCWD, caminho.c_str(), conteudo)) return std::nullopt;
    return conteudo;
}

// Text up to the first zero byte, trimmed, with invalid UTF-8 repaired; none when empty.
std::optional<std::string> texto(const std::optional<std::string>& bruto) {
    if (!bruto) return std::nullopt;
    std::string_view t(*bruto);
    // A device tree string ends in a zero byte. Cutting there before trimming also removes blanks
    // that stood just ahead of it.
    if (const auto zero = t.find('\0'); zero != std::string_view::npos) t = t.substr(0, zero);
    t = aparar(t);
    if (t.empty()) return std::nullopt;
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size())).toStdString();
}

std::string maquinaDoKernel() {
    utsname u{};
    // A failed uname gives an empty name, which texto turns into none and familiaDe into
    // desconhecida.
    if (uname(&u) != 0) return {};
    return u.machine;
}

// A value of os-release: unquoted, or in single or double quotes with backslash escapes.
std::string valorDoOsRelease(std::string_view v) {
    v = aparar(v);
    // The size check keeps a lone quote from serving as both opening and closing mark; unmatched
    // quotes stay in the value.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        const char aspa = v.front();
        v = v.substr(1, v.size() - 2);
        std::string r;
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Only double quotes honour escapes: the character after the backslash is taken as it
            // is. A backslash at the very end has nothing to escape and is kept.
            if (aspa == '"' && v[i] == '\\' && i + 1 < v.size()) ++i;
            r += v[i];
        }
        return r;
    }
    return std::string(v);
}

bool soDigitos(std::string_view t) {
    // Rejecting empty text makes "10." stop after its first component instead of adding an empty
    // one.
    if (t.empty()) return false;
    for (char c : t) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

std::string versaoComTresNumeros(std::string_view id) {
    std::vector<std::string_view> partes;
    std::size_t inicio = 0;
    while (partes.size() < 3) {
        const auto ponto = id.find('.', inicio);
        const auto parte = id.substr(inicio, ponto == std::string_view::npos ? id.npos : ponto - inicio);
        if (!soDigitos(parte)) break;
        partes.push_back(parte);
        if (ponto == std::string_view::npos) break;
        inicio = ponto + 1;
    }
    if (partes.empty()) return std::string(id);
    std::string r;
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0) r += '.';
        r += i < partes.size() ? std::string(partes[i]) : "0";
    }
    return r;
}

// desconhecida means there is nothing to judge by, while outra is a name outside x86 and ARM. For
// the kernel, traducaoDetectada counts outra as a mismatch but ignores desconhecida.
enum class Familia { desconhecida, x86, arm, outra };

Familia familiaDe(std::string_view arquitetura) {
    // The four-character test accepts "i386" to "i686" without looking at the second character.
    if (arquitetura == "x86_64" || arquitetura == "amd64" || arquitetura == "x86" ||
        (arquitetura.size() == 4 && arquitetura[0] == 'i' && arquitetura.substr(2) == "86")) {
        return Familia::x86;
    }
    if (arquitetura == "aarch64" || arquitetura == "arm64" || arquitetura.starts_with("arm")) return Familia::arm;
    if (arquitetura.empty()) return Familia::desconhecida;
    return Familia::outra;
}

Familia familiaDoProcessador(std::string_view cpuinfo) {
    const bool x86 = cpuinfo.find("vendor_id") != std::string_view::npos;
    const bool arm = cpuinfo.find("CPU implementer") != std::string_view::npos;
    // Neither mark, or both, decides nothing.
    if (x86 == arm) return Familia::desconhecida;
    return x86 ? Familia::x86 : Familia::arm;
}

}  // namespace

SistemaOperacional lerOsRelease(std::string_view conteudo) {
    std::string nome;
    std::string versao;
    for (const std::string_view linha : lumora::Linhas(conteudo)) {
        const std::string_view l = aparar(linha);
        if (l.empty() || l.front() == '#') continue;
        const auto igual = l.find('=');
        if (igual == std::string_view::npos) continue;
        const auto chave = l.substr(0, igual);
        // The key must match exactly, and a repeated key replaces the earlier value.
        if (chave == "NAME") nome = valorDoOsRelease(l.substr(igual + 1));
        if (chave == "VERSION_ID") versao = valorDoOsRelease(l.substr(igual + 1));
    }
    if (nome.empty()) nome = "Linux";
    return {nome, versao.empty() ? std::string() : versaoComTresNumeros(versao)};
}

std::string_view arquiteturaCompilada() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__i386__)
    return "i686";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
    return "ppc64le";
#elif defined(__s390x__)
    return "s390x";
#else
    // An empty name makes traducaoDetectada answer false.
    return "";
#endif
}

bool traducaoDetectada(std::string_view compilada, std::string_view maquina, std::string_view cpuinfo) {
    const Familia nossa = familiaDe(compilada);
    // Outside the two families names are compared whole, so "riscv64" on "x86_64" counts as
    // translated; an empty name on either side does not.
    if (nossa == Familia::desconhecida || nossa == Familia::outra) {
        return !compilada.empty() && !maquina.empty() && compilada != maquina;
    }
    const Familia kernel = familiaDe(maquina);
    // "i686" on "x86_64" is one family, so the kernel raises no objection and the processor is
    // asked next.
    if (kernel != Familia::desconhecida && kernel != nossa) return true;
    // The kernel name can agree while the processor does not: an "x86_64" build with machine
    // "x86_64" but "CPU implementer" in cpuinfo is reported as translated.
    const Familia processador = familiaDoProcessador(cpuinfo);
    return processador != Familia::desconhecida && processador != nossa;
}

std::optional<std::string> InformacoesDoSistemaLinux::sysctl(std::string_view nome) const {
    if (nome == "hw.model") {
        // A missing or blank product name gives none here, so the device tree is tried next.
        if (auto produto = texto(conteudoDe(raiz_ / "sys/class/dmi/id/product_name"))) return produto;
        return texto(conteudoDe(raiz_ / "sys/firmware/devicetree/base/model"));
    }
    if (nome == "hw.machine") return texto(maquinaDoKernel());
    return std::nullopt;
}

std::optional<std::int32_t> InformacoesDoSistemaLinux::sysctlInteiro(std::string_view nome) const {
    if (nome == "sysctl.proc_translated") {
        // An unreadable cpuinfo becomes empty text, which leaves the verdict to the kernel's name.
        const auto cpuinfo = conteudoDe(raiz_ / "proc/cpuinfo").value_or("");
        return traducaoDetectada(arquiteturaCompilada(), maquinaDoKernel(), cpuinfo) ? 1 : 0;
    }
    return std::nullopt;
}

SistemaOperacional InformacoesDoSistemaLinux::sistemaOperacional() const {
    auto conteudo = conteudoDe(raiz_ / "etc/os-release");
    // Only a failed read leads to the second path; a readable file without NAME still wins.
    if (!conteudo) conteudo = conteudoDe(raiz_ / "usr/lib/os-release");
    return lerOsRelease(conteudo.value_or(""));
}

std::string InformacoesDoSistemaLinux::nomeDoProcesso() const { return program_invocation_short_name; }

std::vector<std::string> InformacoesDoSistemaLinux::nomesDoAmbiente() const {
    std::vector<std::string> nomes;
    // environ can be null, for instance after clearenv. Only names are collected; an entry without
    // "=" is taken whole.
    for (char** v = environ; v != nullptr && *v != nullptr; ++v) {
        const std::string_view par(*v);
        nomes.emplace_back(par.substr(0, par.find('=')));
    }
    return nomes;
}

}  // namespace plataforma
