// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plataforma/alertas.hpp"
#include "plataforma/arquivos.hpp"
#include "plataforma/este_aplicativo.hpp"
#include "plataforma/lancador.hpp"
#include "plataforma/tarefas.hpp"
#include "sorvkit/textos_do_mover.hpp"

// Offers to move a copy started from an installer (a mounted disk or image, an AppImage) into
// the user's applications folder, and to reopen it from there.
namespace sorvkit::MoverParaAplicativos {

// Whether the bundle at this path runs from somewhere it should not stay: a translocated
// download, a mounted volume ("/Volumes/", "/media/", "/run/media/") or an AppImage mount
// ("/tmp/.mount_"). Never a copy under "/usr/", which a package installed.
bool precisaMover(std::string_view caminho);

// The user's applications folder, ~/Applications.
std::string pastaDeAplicativos();
// Where a bundle of that file name goes in the applications folder.
std::string destino(std::string_view nomeDoApp);
std::string destino(std::string_view nomeDoApp, std::string_view pasta);

// Whether the environment marks an automated test run: a variable whose name contains
// "AUTOTESTE", or one named exactly "SORV_PROVA".
bool emProva(const std::vector<std::string>& nomesDoAmbiente);

struct Contexto {
    std::string caminhoDoPacote;  // the running bundle's folder
    std::string executavel;       // the running program, inside it
    std::optional<std::string> identificador;
    std::string nomeDoApp;
    TextosDoMover textos;
    std::vector<std::string> nomesDoAmbiente;
    std::string pastaDeAplicativos;
};

struct Portas {
    plataforma::Alertas& alertas;
    plataforma::Arquivos& arquivos;
    plataforma::Tarefas& tarefas;
    plataforma::EsteAplicativo& aplicativo;
    plataforma::Lancador& lancador;
};

enum class Desfecho {
    semOferta,  // nothing to offer here
    recusada,   // the user said no; the offer comes back at the next start
    movido,     // the copy is in place and was opened; this copy has asked to quit
    falhou,     // the move could not be done; the user was told
};

// The whole offer: ask, trash an older copy, copy, list the copy in the launcher, open it and
// quit; on failure, the failure alert.
Desfecho oferecer(const Contexto& contexto, Portas& portas);

// The main bundle's context when it runs from where it should be moved; none otherwise (the
// usual start, which then asks nothing more of the system).
std::optional<Contexto> contextoSePreciso();

}  // namespace sorvkit::MoverParaAplicativos
