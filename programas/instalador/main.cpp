// SPDX-License-Identifier: GPL-3.0-or-later
// nembra-instalar: what scripts/install and scripts/uninstall (and `cmake --install`) run.
//
//   nembra-instalar instalar <bundle>
//   nembra-instalar desinstalar <identifier> <bundle file name>
//   nembra-instalar entradas-do-sistema <bundle> <installed bundle> <command> <folder>
//
// The last writes, for a distribution's package, the desktop entry and the bus activation file
// of the bundle as the package installs it (under <folder>/applications and
// <folder>/dbus-1/services).
//
// Places are the current user's: ~/Applications, XDG_DATA_HOME, XDG_CONFIG_HOME.
#include <QCoreApplication>
#include <cstdio>
#include <string>

#include "plataforma/linux/aplicativos/aplicativos_abertos_proc.hpp"
#include "programas/instalador/instalacao.hpp"

namespace {

int uso() {
    std::fprintf(stderr,
                 "usage: nembra-instalar instalar <bundle>\n"
                 "       nembra-instalar desinstalar <identifier> <bundle file name>\n"
                 "       nembra-instalar entradas-do-sistema <bundle> <installed bundle> <command> <folder>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::string comando = argc > 1 ? argv[1] : "";
    const auto lugares = lumora::Instalacao::Lugares::doUsuario();
    std::string erro;

    if (comando == "instalar" && argc == 3) {
        std::filesystem::path onde;
        if (!lumora::Instalacao::instalar(argv[2], lugares, onde, erro)) {
            std::fprintf(stderr, "install: %s\n", erro.c_str());
            return 1;
        }
        std::printf("installed %s\n", onde.c_str());
        return 0;
    }
    if (comando == "desinstalar" && argc == 4) {
        plataforma::AplicativosAbertosProc abertos;
        std::vector<std::string> avisos;
        const bool ok = lumora::Instalacao::desinstalar(argv[2], argv[3], lugares, abertos,
                                                        sorvkit::UmSoAberto::esperaNoLacoDeEventos(), avisos, erro);
        for (const auto& a : avisos) std::printf("uninstall: %s\n", a.c_str());
        if (!ok) {
            std::fprintf(stderr, "uninstall: %s\n", erro.c_str());
            return 1;
        }
        std::printf("uninstalled %s (your preferences are kept)\n", (lugares.aplicativos / argv[3]).c_str());
        return 0;
    }
    if (comando == "entradas-do-sistema" && argc == 6) {
        if (!lumora::Instalacao::escreverEntradasDoSistema(argv[2], argv[3], argv[4], argv[5], erro)) {
            std::fprintf(stderr, "entries: %s\n", erro.c_str());
            return 1;
        }
        return 0;
    }
    return uso();
}
