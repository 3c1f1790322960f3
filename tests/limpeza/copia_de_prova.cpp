// A stand-in for the application in the single-instance tests, run from a bundle the test lays
// out: it closes the other copies the way the application does at start-up, writes "pronto" and
// runs until it is ended. With "teimosa" as its argument it ignores SIGTERM.
#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "sorvkit/um_so_aberto.hpp"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "teimosa") == 0) std::signal(SIGTERM, SIG_IGN);
    sorvkit::UmSoAberto::fecharCopiasAntigas();
    std::printf("pronto\n");
    std::fflush(stdout);
    return app.exec();
}
