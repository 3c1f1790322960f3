// SPDX-License-Identifier: GPL-3.0-or-later
#include "programas/instalador/instalacao.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <system_error>

#include "plataforma/defaults_padrao.hpp"
#include "plataforma/linux/comum/leitura.hpp"
#include "plataforma/linux/pacote/arquivos_linux.hpp"
#include "plataforma/linux/pacote/escrita_de_entrada_desktop.hpp"
#include "plataforma/linux/pacote/lancador_xdg.hpp"
#include "plataforma/linux/pacote/pacote_no_disco.hpp"
#include "plataforma/linux/preferencias/plist_valor.hpp"
#include "sorvkit/mover_para_aplicativos.hpp"

namespace lumora::Instalacao {

namespace {

namespace fs = std::filesystem;

// Installs a bundle for one user, removes it again, and writes the launcher files of a
// distribution's package. Installing and writing entries start from lerPacote, whose identifier,
// name and executable feed the later steps. Installing copies beside the destination and then
// swaps names; removing closes running copies, clears launcher and autostart entries, and deletes
// the bundle last. Existence and ownership are judged on the path itself, not on a link's target:
// a dangling link counts as occupied, and a link to a bundle is not ours.
bool existe(const fs::path& p) {
    std::error_code e;
    return fs::exists(fs::symlink_status(p, e));
}

// A real folder (not a link to one) holding a bundle with this identifier.
bool eNosso(const fs::path& pacote, const std::string& identificador) {
    std::error_code e;
    return fs::is_directory(fs::symlink_status(pacote, e)) &&
           plataforma::PacoteNoDisco::lerIdentificador(pacote) == identificador;
}

// Appends to the last name instead of adding a component: Nembra.app with "novo" in process 4242
// gives Nembra.app.novo-4242. Staying in the same folder lets instalar swap bundles by rename,
// which does not work across file systems.
fs::path aoLado(const fs::path& p, const std::string& sufixo) {
    fs::path irmao = p;
    irmao += "." + sufixo + "-" + std::to_string(::getpid());
    return irmao;
}

}  // namespace

Lugares Lugares::doUsuario() {
    return Lugares{sorvkit::MoverParaAplicativos::pastaDeAplicativos(), plataforma::LancadorXdg::pastaDoUsuario(),
                   plataforma::pastaDeConfiguracao()};
}

std::optional<PacoteLido> lerPacote(const fs::path& pacote, std::string& erro) {
    const plataforma::plist::Leitura info = plataforma::plist::lerArquivo(pacote / "Contents" / "Info.plist");
    if (pacote.extension() != ".app" || info.estado != plataforma::plist::Estado::lido) {
        erro = pacote.string() + " is not a bundle (no readable Contents/Info.plist)";
        return std::nullopt;
    }
    PacoteLido p;
    p.caminho = pacote;
    p.identificador = textoEm(info.valores, "CFBundleIdentifier");
    const std::string executavel = textoEm(info.valores, "CFBundleExecutable");
    p.nome = textoEm(info.valores, "CFBundleDisplayName");
    // With neither name key, Nembra.app is called Nembra, so the name is not left empty.
    if (p.nome.empty()) p.nome = textoEm(info.valores, "CFBundleName");
    if (p.nome.empty()) p.nome = pacote.stem().string();
    // A slash in the executable's name could lead outside Contents/MacOS, so it is refused like a
    // missing one.
    if (p.identificador.empty() || executavel.empty() || executavel.find('/') != std::string::npos) {
        erro = pacote.string() + ": Info.plist names no identifier or no executable";
        return std::nullopt;
    }
    p.executavel = pacote / "Contents" / "MacOS" / executavel;
    if (::access(p.executavel.c_str(), X_OK) != 0) {
        erro = p.executavel.string() + " is not an executable program";
        return std::nullopt;
    }
    return p;
}

bool instalar(const fs::path& origem, const Lugares& lugares, fs::path& onde, std::string& erro) {
    const auto pacote = lerPacote(fs::absolute(origem).lexically_normal(), erro);
    if (!pacote) return false;

    const fs::path destino = lugares.aplicativos / pacote->caminho.filename();
    if (existe(destino) && !eNosso(destino, pacote->identificador)) {
        erro = destino.string() + " already exists and is not " + pacote->nome + "; it was left alone";
        return false;
    }
    plataforma::LancadorXdg lancador(lugares.dados);
    // Asked before any folder is made or file copied, so a refusal leaves an earlier install as it
    // was.
    if (!lancador.podeRegistrar(pacote->identificador, erro)) return false;

    plataforma::ArquivosLinux arquivos;
    if (!arquivos.criarPastas(lugares.aplicativos.string(), erro)) return false;
    const fs::path novo = aoLado(destino, "novo");
    const fs::path antigo = aoLado(destino, "antigo");
    std::error_code e;
    // A leftover from an earlier process with the same number must not mix with the fresh copy.
    fs::remove_all(novo, e);
    if (!arquivos.copiar(pacote->caminho.string(), novo.string(), erro)) return false;
    // The earlier install steps aside only once the new copy is complete, and goes for good
    // only once the new one has its name.
    if (existe(destino)) fs::rename(destino, antigo, e);
    // If stepping aside failed, its error is still in e, and the new copy is not renamed onto an
    // install that kept its place.
    if (!e) fs::rename(novo, destino, e);
    if (e) {
        erro = destino.string() + ": " + e.message();
        std::error_code ignorado;
        // Only a failed second rename leaves destino empty with antigo beside it; the earlier
        // install then gets its name back. After a failed first rename destino still exists and
        // there is nothing to restore.
        if (!existe(destino) && existe(antigo)) fs::rename(antigo, destino, ignorado);
        fs::remove_all(novo, ignorado);
        return false;
    }
    // The new bundle has its name by now, so failing to delete the old one does not fail the
    // install.
    fs::remove_all(antigo, e);

    onde = destino;
    // The executable lerPacote found lies in the source, so its path is rebased:
    // /src/Nembra.app/Contents/MacOS/Nembra becomes Contents/MacOS/Nembra under destino.
    const plataforma::RegistroNoLancador registro{destino.string(),
                                                 (destino / pacote->executavel.lexically_relative(pacote->caminho)).string(),
                                                 pacote->identificador, pacote->nome};
    // The copy is already in place here: false means the launcher listing failed, not the copying.
    return lancador.registrar(registro, erro);
}

namespace {

// The login item of the settings, when it starts the bundle we are removing.
void tirarDoInicio(const std::string& identificador, const fs::path& pacote, const Lugares& lugares,
                   std::vector<std::string>& avisos) {
    const fs::path entrada = lugares.configuracao / "autostart" / (identificador + ".desktop");
    std::error_code e;
    std::string texto;
    // An entry that could not be read, a missing one included, ends this step without a notice.
    if (plataforma::lerArquivo(AT_FDCWD, entrada.c_str(), texto, plataforma::ComoLer{.seguirLinks = false}) !=
        plataforma::ResultadoDaLeitura::lido)
        return;
    // A mention of the bundle's path anywhere in the text is enough, so a command line naming the
    // executable inside the bundle matches too.
    if (texto.find(pacote.string()) != std::string::npos) {
        fs::remove(entrada, e);
        if (!e) return;
    }
    avisos.push_back(entrada.string() + " was left in place: it does not start " + pacote.string());
}

}  // namespace

bool desinstalar(const std::string& identificador, const std::string& nomeDoPacote, const Lugares& lugares,
                 plataforma::AplicativosAbertos& abertos, const sorvkit::UmSoAberto::Espera& espera,
                 std::vector<std::string>& avisos, std::string& erro) {
    const fs::path pacote = lugares.aplicativos / nomeDoPacote;
    // The name is joined to the applications folder and the result may be deleted: "../Nembra.app"
    // or "/opt/Nembra.app" would leave that folder, so a name with a parent path is refused.
    if (fs::path(nomeDoPacote).extension() != ".app" || fs::path(nomeDoPacote).has_parent_path()) {
        erro = "\"" + nomeDoPacote + "\" is not a bundle's file name";
        return false;
    }

    // Every running copy quits first, the way a newer copy closes older ones.
    const sorvkit::UmSoAberto::Contexto contexto{pacote.string(), identificador, {}, static_cast<std::int32_t>(::getpid())};
    sorvkit::UmSoAberto::fecharCopiasAntigas(contexto, abertos, espera);

    plataforma::LancadorXdg lancador(lugares.dados);
    // A failure here returns before the autostart entry and the bundle are touched.
    if (!lancador.remover(identificador, erro)) return false;
    // Whatever still exists after remover succeeded was left by it on purpose, so it is reported
    // rather than deleted.
    for (const auto& arquivo : {lancador.arquivoDaEntrada(identificador), lancador.arquivoDoServico(identificador)}) {
        if (existe(arquivo)) avisos.push_back(arquivo.string() + " was not written by the installer and was left alone");
    }
    tirarDoInicio(identificador, pacote, lugares, avisos);

    // A bundle that is already gone is no error, so an uninstall can be repeated.
    if (existe(pacote)) {
        if (!eNosso(pacote, identificador)) {
            avisos.push_back(pacote.string() + " is not this application and was left alone");
        } else {
            std::error_code e;
            fs::remove_all(pacote, e);
            if (e) {
                erro = pacote.string() + ": " + e.message();
                return false;
            }
        }
    }
    return true;
}

bool escreverEntradasDoSistema(const fs::path& origem, const fs::path& instalado, const fs::path& comando,
                               const fs::path& saida, std::string& erro) {
    const auto pacote = lerPacote(fs::absolute(origem).lexically_normal(), erro);
    if (!pacote) return false;
    // Both paths go into files read later from other working directories. They are not looked up
    // on this disk, since the package may not be installed here.
    if (!instalado.is_absolute() || !comando.is_absolute()) {
        erro = "the installed bundle and its command need absolute paths";
        return false;
    }
    const plataforma::RegistroNoLancador registro{instalado.string(), comando.string(), pacote->identificador,
                                                 pacote->nome};
    // The installed bundle is not laid out yet: the built one gives the actions' translations.
    const auto escritos = plataforma::LancadorXdg::arquivos(registro, pacote->identificador, pacote->caminho);
    if (!escritos) {
        erro = comando.string() + ": a desktop entry cannot hold this path";
        return false;
    }
    const std::pair<fs::path, const std::string*> arquivos[] = {
        {saida / "applications" / (pacote->identificador + ".desktop"), &escritos->entrada},
        {saida / "dbus-1" / "services" / (pacote->identificador + ".service"), &escritos->servico},
    };
    for (const auto& [arquivo, texto] : arquivos) {
        std::error_code e;
        fs::create_directories(arquivo.parent_path(), e);
        std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
        f << *texto;
        f.close();
        // Closing comes before this test because buffered text may only fail to reach the disk
        // then. A folder that could not be created is caught here as well.
        if (e || !f) {
            erro = arquivo.string() + ": cannot be written";
            return false;
        }
    }
    return true;
}

}  // namespace lumora::Instalacao
