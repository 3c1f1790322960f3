// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/pacote/lancador_xdg.hpp"

#include <fcntl.h>

#include <QLocale>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "plataforma/linux/aplicativos/leitura_de_entradas_desktop.hpp"
#include "plataforma/linux/comum/escrita_atomica.hpp"
#include "plataforma/linux/comum/leitura.hpp"
#include "plataforma/linux/pacote/escrita_de_entrada_desktop.hpp"
#include "plataforma/linux/sessao/controle_dbus.hpp"
#include "plataforma/textos_qt.hpp"

namespace plataforma {

namespace {

namespace fs = std::filesystem;
namespace E = EntradaDeDesktop;

// Writes, checks and removes the pair of files that list a bundle with the desktop and let the
// session bus start it. Each place is first classed as absent, ours or someone else's, by the mark
// inside the file, and that class decides whether it may be written or deleted. Registering builds
// both texts, checks both places and only then writes, the activation file before the entry.
// Identifiers are validated before any path is made from them, because they become file names.
enum class Situacao { ausente, nossa, alheia };

// `conteudo` is filled as soon as the file could be read, even when the mark is missing, so
// callers must look at the result before using it.
Situacao situacao(const fs::path& arquivo, std::string* conteudo = nullptr) {
    std::string texto;
    // A link, a folder or anything unreadable is nothing we wrote.
    switch (lerArquivo(AT_FDCWD, arquivo.c_str(), texto, ComoLer{.seguirLinks = false})) {
        case ResultadoDaLeitura::ausente: return Situacao::ausente;
        case ResultadoDaLeitura::lido: break;
        default: return Situacao::alheia;
    }
    if (conteudo) *conteudo = texto;
    return E::nossa(texto) ? Situacao::nossa : Situacao::alheia;
}

bool gravar(const fs::path& arquivo, const std::string& conteudo, std::string& erro) {
    std::error_code e;
    // On a fresh account these folders may not exist yet; finding them already there is no error.
    fs::create_directories(arquivo.parent_path(), e);
    if (e) {
        erro = arquivo.parent_path().string() + ": " + e.message();
        return false;
    }
    // Readable by the desktop's other programs, as any file the user creates.
    if (const auto falha = escreverAtomicamente(arquivo, conteudo, {}, 0666)) {
        erro = falha->onde.string() + ": " + std::error_code(falha->numero, std::generic_category()).message();
        return false;
    }
    return true;
}

std::string alheia(const fs::path& arquivo) {
    return arquivo.string() + " already exists and was not written by this installer; it was left alone";
}

}  // namespace

LancadorXdg::LancadorXdg(fs::path dados) : dados_(std::move(dados)) {}

fs::path LancadorXdg::pastaDoUsuario() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    // Without HOME the folder becomes "/.local/share".
    return fs::path(home != nullptr ? home : "/") / ".local" / "share";
}

fs::path LancadorXdg::arquivoDaEntrada(const std::string& id) const { return dados_ / "applications" / (id + ".desktop"); }

fs::path LancadorXdg::arquivoDoServico(const std::string& id) const {
    return dados_ / "dbus-1" / "services" / (id + ".service");
}

std::vector<E::Acao> LancadorXdg::acoes(const fs::path& pacote) {
    // The Portuguese names are also the keys by which the string tables are searched below, so
    // changing one here loses its translations until the tables follow.
    std::vector<E::Acao> lista{
        {ControleDBus::acaoLigar30Min, "Ligar por 30 min", {}, {"on", "30m"}},
        {ControleDBus::acaoLigar, "Ligar até você desligar", {}, {"on"}},
        {ControleDBus::acaoDesligar, "Desligar", {}, {"off"}},
    };
    std::vector<fs::path> tabelas;
    std::error_code e;
    // When the folder cannot be opened, `e` is set and the loop does not run: the actions are
    // still offered, with their untranslated names.
    for (fs::directory_iterator it(pacote / "Contents" / "Resources", e), fim; !e && it != fim; it.increment(e)) {
        if (it->path().extension() == ".lproj") tabelas.push_back(it->path());
    }
    // A directory is read in no particular order; sorting makes the same bundle give the same
    // entry text each time.
    std::sort(tabelas.begin(), tabelas.end());
    for (const fs::path& pasta : tabelas) {
        const TextosQt textos(pasta / "Localizable.qm", QLocale::c());
        if (!textos.temTabela()) continue;
        std::string local = pasta.stem().string();
        // Bundle folders may write "pt-BR" where a desktop entry's key needs "pt_BR".
        std::replace(local.begin(), local.end(), '-', '_');
        for (E::Acao& a : lista) {
            const std::string traducao = textos.texto(a.nome);
            // A text equal to its key adds nothing to the plain Name, so no line is written for
            // that locale.
            if (traducao != a.nome) a.traducoes.emplace_back(local, traducao);
        }
    }
    return lista;
}

bool LancadorXdg::registrar(const RegistroNoLancador& r, std::string& erro) {
    // Comes first because the identifier is built into the icon's path and into both file names.
    if (!E::identificadorValido(r.identificador)) {
        erro = "\"" + r.identificador + "\" is not an identifier a desktop can list";
        return false;
    }
    std::optional<std::string> icone;
    const fs::path arquivoDoIcone =
        fs::path(r.pacote) / "Contents" / "Resources" / "icons" / "hicolor" / "scalable" / "apps" / (r.identificador + ".svg");
    std::error_code e;
    // The icon is optional: without the file, `icone` stays empty and the entry gets no Icon line.
    if (fs::is_regular_file(arquivoDoIcone, e)) icone = arquivoDoIcone.string();

    // Both texts exist before the disk is touched, so a field that cannot be written stops the
    // registration with nothing changed.
    const auto escritos = arquivos(r, icone, r.pacote);
    if (!escritos) {
        erro = r.executavel + ": a desktop entry cannot hold this path";
        return false;
    }
    // Both are checked before either is written, so a refusal leaves nothing half done.
    if (!podeRegistrar(r.identificador, erro)) return false;
    // The activation file first: an entry that says DBusActivatable must find it.
    return gravar(arquivoDoServico(r.identificador), escritos->servico, erro) &&
           gravar(arquivoDaEntrada(r.identificador), escritos->entrada, erro);
}

std::optional<LancadorXdg::Arquivos> LancadorXdg::arquivos(const RegistroNoLancador& r,
                                                          const std::optional<std::string>& icone,
                                                          const fs::path& tabelas) {
    auto entrada = E::entrada(r, icone, acoes(tabelas));
    auto servico = E::servico(r);
    // The pair is given whole or not at all, since the entry relies on the activation file.
    if (!entrada || !servico) return std::nullopt;
    return Arquivos{std::move(*entrada), std::move(*servico)};
}

bool LancadorXdg::podeRegistrar(const std::string& id, std::string& erro) const {
    if (!E::identificadorValido(id)) {
        erro = "\"" + id + "\" is not an identifier a desktop can list";
        return false;
    }
    for (const auto& arquivo : {arquivoDaEntrada(id), arquivoDoServico(id)}) {
        // Absent files and our own both pass, so registering again replaces an earlier
        // registration.
        if (situacao(arquivo) == Situacao::alheia) {
            erro = alheia(arquivo);
            return false;
        }
    }
    return true;
}

bool LancadorXdg::remover(const std::string& id, std::string& erro) {
    if (!E::identificadorValido(id)) {
        erro = "\"" + id + "\" is not an identifier a desktop can list";
        return false;
    }
    // One failure does not stop the loop: the other file is still tried, and `erro` keeps the last
    // failure.
    bool tudo = true;
    for (const auto& arquivo : {arquivoDaEntrada(id), arquivoDoServico(id)}) {
        // Someone else's file is skipped without counting as a failure, like one that is absent.
        if (situacao(arquivo) != Situacao::nossa) continue;
        std::error_code e;
        // fs::remove also returns false when the file has vanished meanwhile; only a set error
        // code is a failure.
        if (!fs::remove(arquivo, e) && e) {
            erro = arquivo.string() + ": " + e.message();
            tudo = false;
        }
    }
    return tudo;
}

std::optional<std::string> LancadorXdg::pacoteRegistrado(const std::string& id) const {
    std::string conteudo;
    // Only the entry is consulted, so an activation file left alone does not count as a
    // registration.
    if (situacao(arquivoDaEntrada(id), &conteudo) != Situacao::nossa) return std::nullopt;
    return EntradaDesktop::valor(conteudo, E::marca);
}

}  // namespace plataforma
