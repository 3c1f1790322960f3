// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/mover_para_aplicativos.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "plataforma/ambiente.hpp"
#include "plataforma/pacote.hpp"
#include "sorvkit/diario.hpp"
#include "sorvkit/informacoes.hpp"

namespace sorvkit::MoverParaAplicativos {

namespace fs = std::filesystem;

bool precisaMover(std::string_view caminho) {
    // A copy the system's package manager installed is where it belongs; the package manager
    // updates and removes it there.
    if (caminho.starts_with("/usr/")) return false;
    if (caminho.find("/AppTranslocation/") != std::string_view::npos) return true;
    for (std::string_view lugar : {"/Volumes/", "/media/", "/run/media/", "/tmp/.mount_"}) {
        if (caminho.starts_with(lugar)) return true;
    }
    return false;
}

std::string pastaDeAplicativos() {
    const char* home = std::getenv("HOME");
    return (fs::path(home != nullptr && home[0] == '/' ? home : "/") / "Applications").string();
}

std::string destino(std::string_view nomeDoApp) { return destino(nomeDoApp, pastaDeAplicativos()); }

std::string destino(std::string_view nomeDoApp, std::string_view pasta) {
    return (fs::path(pasta) / fs::path(nomeDoApp)).string();
}

bool emProva(const std::vector<std::string>& nomes) {
    return std::any_of(nomes.begin(), nomes.end(), [](const std::string& n) {
        return n.find("AUTOTESTE") != std::string::npos || n == "SORV_PROVA";
    });
}

namespace {

// The program's place in the copy: the same place relative to the bundle.
std::string executavelNaCopia(const Contexto& c, const std::string& copia) {
    const fs::path relativo = fs::path(c.executavel).lexically_relative(c.caminhoDoPacote);
    if (relativo.empty() || *relativo.begin() == "..") {
        return (fs::path(copia) / "Contents" / "MacOS" / fs::path(c.executavel).filename()).string();
    }
    return (fs::path(copia) / relativo).string();
}

}  // namespace

Desfecho oferecer(const Contexto& c, Portas& p) {
    const fs::path pacote(c.caminhoDoPacote);
    if (pacote.extension() != ".app") return Desfecho::semOferta;
    if (!precisaMover(c.caminhoDoPacote)) return Desfecho::semOferta;
    if (emProva(c.nomesDoAmbiente)) return Desfecho::semOferta;

    const TextosDoMover& t = c.textos;
    p.aplicativo.ativar();
    const int resposta = p.alertas.mostrar(
        plataforma::Alerta{t.titulo(c.nomeDoApp), t.explicacao(c.nomeDoApp), {t.botaoMover(), t.botaoAgoraNao()}});
    if (resposta != 0) return Desfecho::recusada;

    const std::string copia = destino(pacote.filename().string(), c.pastaDeAplicativos);
    // The error texts are not shown: the failure alert tells the user what to do instead.
    std::string erro;
    const bool copiou = p.arquivos.criarPastas(c.pastaDeAplicativos, erro) &&
                        (!p.arquivos.existe(copia) || p.arquivos.moverParaOLixo(copia, erro)) &&
                        p.arquivos.copiar(c.caminhoDoPacote, copia, erro);
    if (!copiou) {
        p.alertas.mostrar(plataforma::Alerta{t.tituloDaFalha(), t.explicacaoDaFalha(c.nomeDoApp), {}});
        return Desfecho::falhou;
    }

    const std::string programa = executavelNaCopia(c, copia);
    // So the launcher finds the copy where it now lives; the move stands even if this fails.
    if (c.identificador) {
        std::string erro;
        if (!p.lancador.registrar(plataforma::RegistroNoLancador{copia, programa, *c.identificador, c.nomeDoApp}, erro)) {
            diario().erro("lançador: %{public}s", erro);
        }
    }
    // Whether or not the copy starts, this one quits: the copy in the applications folder is
    // the one to use from now on.
    p.tarefas.iniciar(programa, {});
    p.aplicativo.terminar();
    return Desfecho::movido;
}

std::optional<Contexto> contextoSePreciso() {
    const plataforma::Pacote& pacote = plataforma::Pacote::principal();
    if (!pacote.ehPacote() || !precisaMover(pacote.caminho().string())) return std::nullopt;
    return Contexto{
        pacote.caminho().string(),   pacote.executavel().string(), pacote.identificador(),
        Informacoes::doApp().nome,   TextosDoMover::atual(),       plataforma::nomesDoAmbiente(),
        pastaDeAplicativos(),
    };
}

}  // namespace sorvkit::MoverParaAplicativos
