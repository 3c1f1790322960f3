// SPDX-License-Identifier: GPL-3.0-or-later
// nembra-busca ADDRESS LIMIT TIMEOUT_MS: fetches one document for the updater and writes the
// answer to standard output ("ok <status>" and the body, or "erro <status> <reason>"). It lives
// apart from the application so the network stack is loaded only while a check runs. It ends
// with the application that started it, which names itself in NEMBRA_PAI_DA_BUSCA.
#include <sys/prctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "plataforma/linux/atualizacoes/busca_por_ajudante.hpp"
#include "plataforma/linux/atualizacoes/busca_qt.hpp"

namespace {

template <typename N>
bool numero(std::string_view texto, N& valor) {
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    return erro == std::errc{} && fim == texto.data() + texto.size() && valor > 0;
}

void escrever(const std::string& texto) { std::fwrite(texto.data(), 1, texto.size(), stdout); }

// Killed with its parent, whatever way the parent ends; false when the parent named in the
// environment is already gone (the helper was re-parented before it could ask).
bool irComOPai() {
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return false;
    const char* pai = std::getenv(plataforma::BuscaPorAjudante::variavelDoPai);
    if (pai == nullptr) return true;
    pid_t esperado = 0;
    return numero(pai, esperado) && ::getppid() == esperado;
}

}  // namespace

int main(int argc, char** argv) {
    std::int64_t limite = 0;
    int tempo = 0;
    if (argc != 4 || !numero(argv[2], limite) || !numero(argv[3], tempo)) {
        std::fputs("usage: nembra-busca ADDRESS LIMIT TIMEOUT_MS\n", stderr);
        return 2;
    }
    if (!irComOPai()) return 1;
    QCoreApplication app(argc, argv);
    plataforma::BuscaQt busca(limite, tempo);
    busca.buscar(argv[1], [](const plataforma::RespostaDaBusca& r) {
        if (r.ok) {
            escrever("ok " + std::to_string(r.status) + "\n");
            escrever(r.corpo);
        } else {
            std::string porque = r.erro;
            for (char& c : porque)
                if (c == '\n' || c == '\r') c = ' ';
            escrever("erro " + std::to_string(r.status) + " " + porque + "\n");
        }
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    return app.exec();
}
