// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "plataforma/linux/suporte/ajustes_do_sistema_linux.hpp"

using plataforma::AjustesDoSistemaLinux;

namespace {

// Records each command line instead of starting it, program first and arguments after, so a test
// can compare what would have run.
struct TarefasIniciadas : plataforma::Tarefas {
    std::vector<std::vector<std::string>> iniciadas;
    bool iniciar(const std::string& programa, const std::vector<std::string>& argumentos) override {
        iniciadas.push_back({programa});
        iniciadas.back().insert(iniciadas.back().end(), argumentos.begin(), argumentos.end());
        // Reports a successful start, so the caller has no failure to react to.
        return true;
    }
    std::optional<Resultado> executar(const std::string&, const std::vector<std::string>&,
                                      std::chrono::milliseconds) override {
        return std::nullopt;
    }
    long processo() const override { return 1; }
};

}  // namespace

TEST(AjustesDoSistemaLinux, TheNotificationsPageOfTheRunningDesktop) {
    using Comando = std::vector<std::string>;
    const Comando gnome{"gnome-control-center", "notifications"};
    const Comando kde{"systemsettings", "kcm_notifications"};
    struct Caso {
        const char* desktop;
        std::optional<Comando> comando;
    };
    // The desktop is a colon-separated list and the first known name decides: "KDE:GNOME" opens
    // the KDE page, while "GNOME-Classic:GNOME" gets to GNOME through its second name. Names match
    // whole and by case, so "GNOME-Flashback" and "gnome" give no command, and neither do an empty
    // list or a lone colon.
    for (const Caso& c : {Caso{"GNOME", gnome}, Caso{"ubuntu:GNOME", gnome}, Caso{"GNOME-Classic:GNOME", gnome},
                          Caso{"KDE", kde}, Caso{"KDE:GNOME", kde}, Caso{"XFCE", std::nullopt},
                          Caso{"X-Cinnamon", std::nullopt}, Caso{"gnome", std::nullopt},
                          Caso{"GNOME-Flashback", std::nullopt}, Caso{"", std::nullopt}, Caso{":", std::nullopt}}) {
        auto tarefas = std::make_shared<TarefasIniciadas>();
        AjustesDoSistemaLinux(tarefas, c.desktop).abrirNotificacoes();
        EXPECT_EQ(AjustesDoSistemaLinux::comandoDasNotificacoes(c.desktop), c.comando) << c.desktop;
        // With no command for the desktop, the list must stay empty: nothing at all is started.
        EXPECT_EQ(tarefas->iniciadas, c.comando ? std::vector<Comando>{*c.comando} : std::vector<Comando>{})
            << c.desktop;
    }
}
