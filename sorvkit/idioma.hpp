// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/defaults.hpp"

class QAction;
class QWidget;

namespace plataforma {
class Tarefas;
}

namespace sorvkit {

// The interface language the user chose: follow the system, or a fixed one. Stored as the
// per-application override "AppleLanguages" of the application's own defaults domain, which the
// bundle reads once, at launch.
class Idioma {
public:
    enum Caso : std::uint8_t { automatico, portugues, ingles };

    constexpr Idioma(Caso caso) : caso_(caso) {}
    constexpr operator Caso() const { return caso_; }

    // Also the order of the menu.
    static constexpr std::array<Idioma, 3> allCases() { return {automatico, portugues, ingles}; }
    static std::optional<Idioma> deRawValue(std::string_view texto);
    std::string_view rawValue() const;

    // The choice stored in the persistent domain `dominio` of `defaults`; only that domain is
    // read, never the system's language list, so no override means `automatico`.
    static Idioma atual(const lumora::Defaults& defaults, const std::optional<std::string>& dominio);
    // Stores the choice in `defaults` (the application's own domain): `automatico` removes it.
    void gravar(lumora::Defaults& defaults) const;

    // A menu item titled `titulo` whose submenu lists the choices ("Português" and "English" as
    // they stand, `automatico` for the first), the current one checked. Choosing an entry calls
    // `aoEscolher` with it. The item is its submenu's own action; the submenu is a child of `pai`.
    static QAction* itemDeMenu(const QString& titulo, const QString& automatico, const lumora::Defaults& defaults,
                               const std::optional<std::string>& dominio, std::function<void(Idioma)> aoEscolher,
                               QWidget* pai);

    // The script that waits for process `pid` to end, then runs its parameter zero.
    static std::string scriptDeReabrir(long pid);
    // The arguments for /bin/sh that relaunch `executavel` once process `pid` has ended.
    static std::vector<std::string> argumentosDeReabrir(long pid, const std::filesystem::path& executavel);

    // Relaunches the application: only when `pacote` (the bundle's folder) ends in ".app", starts
    // a shell that outlives this process, waits for it to end and runs the bundle's
    // `executavel` again, then asks this instance to quit through `terminar`. A relaunch that
    // cannot start is logged; this instance then keeps running.
    static void reabrirApp(const std::filesystem::path& pacote, const std::filesystem::path& executavel,
                           plataforma::Tarefas& tarefas, const std::function<void()>& terminar);

    // The target of the entries of one menu, owned by that menu's submenu.
    class Alvo : public QObject {
    public:
        Alvo(std::function<void(Idioma)> aoEscolher, QObject* dono)
            : QObject(dono), aoEscolher_(std::move(aoEscolher)) {
            setObjectName(QString::fromLatin1(chave));
        }
        // The chosen entry: its data must be the raw value of a choice.
        void escolher(const QAction* item) const;

        // The object name under which a target hangs from its submenu.
        static constexpr const char* chave = "sorvkit.Idioma.Alvo";

    private:
        std::function<void(Idioma)> aoEscolher_;
    };

private:
    Caso caso_;
};

}  // namespace sorvkit
