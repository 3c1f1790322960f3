// SPDX-License-Identifier: GPL-3.0-or-later
// A second process for the platform tests: it writes or checks the test preferences, dies in
// the middle of a write, or tells what it finds about its own bundle.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "plataforma/defaults_padrao.hpp"
#include "plataforma/linux/preferencias/defaults_plist.hpp"
#include "plataforma/pacote.hpp"
#include "tests/plataforma/preferencias_de_prova.hpp"

namespace {

int sobreOPacote() {
    const plataforma::Pacote& p = plataforma::Pacote::principal();
    std::printf("identificador=%s\n", p.identificador().value_or("-").c_str());
    std::printf("caminho=%s\n", p.caminho().c_str());
    std::printf("executavel=%s\n", p.executavel().c_str());
    std::printf("preferida=%s\n", p.localizacoesPreferidas().empty() ? "-" : p.localizacoesPreferidas()[0].c_str());
    std::printf("texto=%s\n", p.textos().texto("Acordado até %@").c_str());
    // Through the standard store, so the test sees which file it lands in.
    plataforma::defaultsPadrao().gravar("visto", lumora::Valor(true));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string modo = argc > 1 ? argv[1] : "";
    if (modo == "pacote") return sobreOPacote();
    if (argc < 4) {
        std::fprintf(stderr, "uso: %s pacote | gravar|conferir|interromper PASTA DOMINIO [CHAVE TEXTO]\n", argv[0]);
        return 2;
    }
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
