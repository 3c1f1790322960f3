// SPDX-License-Identifier: GPL-3.0-or-later
// Installs the crash-report writer into the folder given, then dies as asked:
//   queda_proposital PASTA nulo|abortar|esperar
// "esperar" prints "pronto" once the writer is in place and waits to be killed.
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sorvkit/escritor_de_quedas.hpp"

namespace {

// Out of the sanitizers' sight, and through a pointer the compiler cannot see is null, so that
// the write really faults.
__attribute__((noinline, no_sanitize("address", "undefined"))) void escreverNoNulo() {
    volatile int* volatile p = nullptr;
    *p = 42;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s PASTA nulo|abortar|esperar\n", argv[0]);
        return 2;
    }
    // No core file for a crash that is the point of the test.
    prctl(PR_SET_DUMPABLE, 0);
    const sorvkit::Informacoes info{"Nembra", "1.0.0", "7", "Debian GNU/Linux 12.0.0", "?", "x86_64", "pt-BR"};
    if (!sorvkit::EscritorDeQuedas::instalar(argv[1], "queda_proposital", info)) return 3;

    if (std::strcmp(argv[2], "nulo") == 0) escreverNoNulo();
    if (std::strcmp(argv[2], "abortar") == 0) std::abort();
    if (std::strcmp(argv[2], "esperar") == 0) {
        std::puts("pronto");
        std::fflush(stdout);
        for (;;) pause();
    }
    return 4;
}
