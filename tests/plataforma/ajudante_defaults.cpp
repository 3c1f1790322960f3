// A second process for the defaults tests: it writes or checks the test preferences, or dies
// in the middle of a write.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "plataforma/linux/defaults_plist.hpp"
#include "tests/plataforma/preferencias_de_prova.hpp"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "uso: %s gravar|conferir|interromper PASTA DOMINIO [CHAVE TEXTO]\n", argv[0]);
        return 2;
    }
    const std::string modo = argv[1];
    plataforma::DefaultsEmPlist::Opcoes opcoes;
    if (modo == "interromper") opcoes.antesDeTrocar = [](const std::filesystem::path&) { _exit(7); };
    plataforma::DefaultsEmPlist defaults(argv[2], argv[3], opcoes);

    if (modo == "gravar") {
        preferenciasDeProva().save(defaults);
        return defaults.falha() ? 1 : 0;
    }
    if (modo == "conferir") return lumora::Preferencias::load(defaults) == preferenciasDeProva() ? 0 : 1;
    if (modo == "interromper" && argc == 6) {
        defaults.gravar(argv[4], lumora::Valor(std::string(argv[5])));
        return 0;  // not reached: the write stops the process before its rename
    }
    return 2;
}
