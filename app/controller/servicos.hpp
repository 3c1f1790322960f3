// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimeZone>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/localizacao.hpp"

class QAction;
class QObject;

namespace plataforma {
class AjustesDoSistema;
class Alertas;
class AppsInstalados;
class CentroDeAvisos;
class Despertar;
class Energia;
class Espaco;
class FontesDeEnergia;
class ItemDeStatus;
class PainelDeAbrir;
class Relogio;
class ServicoDeLogin;
class Tarefas;
class Telas;
}  // namespace plataforma

namespace lumora {

class AppDelegate;

// Everything of the system the controller reaches, handed in by the entry (real adapters) or
// by a test (doubles).
struct Servicos {
    std::shared_ptr<plataforma::Relogio> relogio;
    std::shared_ptr<plataforma::Energia> energia;
    std::shared_ptr<plataforma::FontesDeEnergia> fontesDeEnergia;
    std::shared_ptr<plataforma::Telas> telas;
    std::shared_ptr<plataforma::Espaco> espaco;
    std::shared_ptr<plataforma::Despertar> despertar;
    std::function<std::unique_ptr<plataforma::ItemDeStatus>()> criarItem;
    std::function<std::shared_ptr<plataforma::CentroDeAvisos>()> criarCentroDeAvisos;
    // Shows the welcome window.
    std::function<void()> mostrarBoasVindas;
    // Offers to move the bundle where it belongs when it runs from elsewhere (a download, a disk).
    std::function<void()> oferecerMover;

    // The main bundle's identifier; none when running outside a bundle.
    std::optional<std::string> identificador;
    // The main bundle's string table, and the current locale's short time of day.
    std::shared_ptr<const Localizacao> textos;
    std::shared_ptr<const HoraCurta> hora;
    // The local time zone as it is now: a session until a time of day follows it.
    std::function<QTimeZone()> fuso = [] { return QTimeZone::systemTimeZone(); };

    // Modal alerts (the language change asks before relaunching).
    std::shared_ptr<plataforma::Alertas> alertas;
    // The open panel for choosing an app, and what a chosen file says about itself.
    std::shared_ptr<plataforma::PainelDeAbrir> painel;
    std::shared_ptr<plataforma::AppsInstalados> appsInstalados;
    // Starts the relaunch script.
    std::shared_ptr<plataforma::Tarefas> tarefas;
    // The main bundle's folder and its executable, for the relaunch.
    std::filesystem::path caminhoDoPacote;
    std::filesystem::path executavel;

    // Asks the application to quit; the normal termination follows once the event loop runs.
    std::function<void()> terminar = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    };
    // The settings window ("Ajustes…" in the menu).
    std::function<void(AppDelegate&)> mostrarAjustes;

    // For the settings window: the application's own login item; the desktop's settings, for the
    // notifications page; and the "report a problem" action, owned by the given parent (when
    // unset, SorvKit's own for the main bundle).
    std::shared_ptr<plataforma::ServicoDeLogin> servicoDeLogin;
    std::shared_ptr<plataforma::AjustesDoSistema> ajustesDoSistema;
    std::function<QAction*(QObject* pai)> itemDeRelatar;
};

}  // namespace lumora
