// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's light path, the command a package puts on the PATH: the verbs a running
// Nembra answers over the bus, from a process that loads neither Qt nor the bundle's string
// tables. Whatever needs more (starting a copy, a text in the interface language, an owner that
// is not Nembra, no verb at all) is handed over to the bundle's executable beside this one, with
// the same arguments, before anything was asked of a copy; a request the copy got and failed is
// handed over with its error, to be reported and not sent again.
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/linha_de_comando/linha_de_comando.hpp"
#include "plataforma/linux/pacote/pacote_no_disco.hpp"
#include "plataforma/linux/sessao/cliente_de_controle_sdbus.hpp"
#include "plataforma/relogio.hpp"

namespace {

namespace fs = std::filesystem;
namespace L = lumora::LinhaDeComando;

char** argumentos = nullptr;
const plataforma::ClienteDeControleSdBus* cliente = nullptr;

fs::path esteExecutavel() {
    std::error_code erro;
    return fs::read_symlink("/proc/self/exe", erro);
}

[[noreturn]] void entregar() {
    if (cliente && cliente->falhaEnviada()) ::setenv(L::variavelDaFalhaEnviada, cliente->falhaEnviada()->c_str(), 1);
    std::fflush(nullptr);
    const fs::path aplicativo = esteExecutavel().parent_path() / "Nembra";
    ::execv(aplicativo.c_str(), argumentos);
    std::fprintf(stderr, "nembra: %s: %s\n", aplicativo.c_str(), std::strerror(errno));
    std::_Exit(L::Saida::semConversa);
}

// Every text of the interface language is the application's: asking for one hands over.
class TextosDoAplicativo : public lumora::Localizacao {
public:
    std::string texto(std::string_view) const override { entregar(); }
    std::string inteiro(long long) const override { entregar(); }
};

}  // namespace

int main(int argc, char** argv) {
    argumentos = argv;
    // No verb: the application itself. The version is the bundle's to tell, and a command to run
    // is the bundle's to start.
    if (argc < 2 || L::opcaoDoQt(argv[1]) || std::string_view(argv[1]) == "--version" ||
        std::string_view(argv[1]) == "run")
        entregar();

    const auto pacote = plataforma::PacoteNoDisco::doExecutavel(esteExecutavel());
    const auto identificador = pacote ? plataforma::PacoteNoDisco::lerIdentificador(*pacote) : std::nullopt;
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) entregar();
    plataforma::ClienteDeControleSdBus c(bus, identificador.value_or("com.sorvane.nembra"), entregar);
    cliente = &c;
    const TextosDoAplicativo textos;
    const plataforma::RelogioDoSistema relogio;
    return L::executar(std::vector<std::string>(argv + 1, argv + argc), c, relogio, textos, {});
}
