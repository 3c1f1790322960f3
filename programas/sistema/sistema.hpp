// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <functional>
#include <memory>
#include <optional>

#include "app/controller/servicos.hpp"
#include "sorvkit/sistema.hpp"
#include "sorvkit/um_so_aberto.hpp"

// This machine's adapters, made here and handed to the layers, which know only the ports.
namespace programas {

// The journal as the log, and what SorvKit and the updater run on (made when first used).
// Once, first thing, on the main thread.
void entregarOSistema();

// The controller's services on the real adapters. `menu` builds the status menu for hosts that
// draw it themselves.
lumora::Servicos servicosDoSistema(std::function<std::unique_ptr<QMenu>()> menu);

// SorvKit's system services on the Linux adapters.
sorvkit::Sistema sistemaDoSorvKit();

// One copy per login session for the main bundle and this process, on the session bus.
sorvkit::UmSoAberto::Desfecho ocuparASessao();

// A verb (on, off, status…) given on the command line, run against the running copy through the
// session bus: its exit code; none when there is no verb and the application should start.
std::optional<int> executarSeHouverArgumentos(int argc, char** argv);

}  // namespace programas
