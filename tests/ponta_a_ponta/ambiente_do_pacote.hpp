// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProcessEnvironment>
#include <filesystem>
#include <string>

#include "core/preferencias.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "tests/support/barramento_privado.hpp"

// The environment of a bundle run by a test: private buses, its own config, data, state and
// runtime folders under `base` (made here), no system-wide apps, and the mark of a test run, so it
// never closes the user's own running Nembra or another test's.
inline QProcessEnvironment ambienteDoPacote(const std::filesystem::path& base, const BarramentoPrivado& sessao,
                                            const BarramentoPrivado& sistema) {
    for (const char* pasta : {"config", "dados", "estado", "runtime"}) std::filesystem::create_directories(base / pasta);
    std::filesystem::permissions(base / "runtime", std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace);
    auto caminho = [&](const char* pasta) { return QString::fromStdString((base / pasta).string()); };

    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    for (const char* fora : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
        ambiente.remove(fora);
    ambiente.insert("DBUS_SESSION_BUS_ADDRESS", sessao.endereco());
    ambiente.insert("DBUS_SYSTEM_BUS_ADDRESS", sistema.endereco());
    ambiente.insert("XDG_CONFIG_HOME", caminho("config"));
    ambiente.insert("XDG_DATA_HOME", caminho("dados"));
    ambiente.insert("XDG_DATA_DIRS", caminho("nenhum"));
    ambiente.insert("XDG_STATE_HOME", caminho("estado"));
    ambiente.insert("XDG_RUNTIME_DIR", caminho("runtime"));
    ambiente.insert("LC_ALL", "C.UTF-8");
    ambiente.insert("NEMBRA_PROVA", "1");
    return ambiente;
}

// The bundle's preferences under `base` (the config folder ambienteDoPacote names), with the
// welcome window already seen, so no first-run window covers what a test looks at.
inline void prepararPreferencias(const std::filesystem::path& base, const lumora::Preferencias& prefs,
                                 const std::string& dominio = "com.sorvane.nembra") {
    plataforma::DefaultsEmPlist defaults(base / "config", dominio);
    prefs.save(defaults);
    defaults.gravarBooleano("boasVindasVista", true);
}
