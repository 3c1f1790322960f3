// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <array>
#include <optional>
#include <string_view>

class QAction;
class QObject;

namespace lumora {

class AppDelegate;
class Localizacao;

// The panel's plain items: what its header, chips and footer are as ordinary menu items, for
// hosts that draw the menu themselves. Made from the controller alone, with no view, font or
// palette, so the exported menu costs what its items cost; the views of app/menu/placa.hpp
// carry these same items as their equivalents.
namespace Placa {

// A duration chip: its title, the longer sentence that says what it does, and its seconds (none
// for "until turned off").
struct Tempo {
    std::string_view titulo;
    std::string_view longo;
    std::optional<double> segundos;
};
inline constexpr std::array<Tempo, 5> tabelaDeTempos{{
    {"15 min", "Ligar por 15 minutos", 900.0},
    {"30 min", "Ligar por 30 minutos", 1800.0},
    {"1 h", "Ligar por 1 hora", 3600.0},
    {"2 h", "Ligar por 2 horas", 7200.0},
    {"Sempre", "Ligar até você desligar", std::nullopt},
}};

// Whether the header shows the Mac kept awake: the shown state holds it and the lock has not failed.
bool ligado(const AppDelegate& app);

// The header: the state line ("Nembra — …", disabled) and the switch, a check item. Owned by `dono`.
QList<QAction*> itensDoTopo(AppDelegate& app, QObject* dono);
// The five durations as radio items, the running session's one marked. Owned by `dono`.
QList<QAction*> itensDosTempos(AppDelegate& app, QObject* dono);
// "Sobre" and "Sair". Owned by `dono`.
QList<QAction*> itensDoRodape(const Localizacao& textos, QObject* dono);

}  // namespace Placa

}  // namespace lumora
