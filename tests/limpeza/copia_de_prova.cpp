// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the application in the single-instance tests, run from a bundle the test lays
// out: it exports the reopening object and takes its place in the session the way the
// application does at start-up, writes "pronto" and runs until it is ended, writing "reaberta"
// at every reopening. A start that hands over ends with status 0 without writing "pronto".
#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>
#include <memory>

#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"
#include "plataforma/pacote.hpp"
#include "programas/sistema/sistema.hpp"

namespace {

void escrever(const char* linha) {
    std::printf("%s\n", linha);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::unique_ptr<plataforma::AplicativoFreedesktop> reabertura;
    if (const auto id = plataforma::Pacote::principal().identificador()) {
        reabertura = std::make_unique<plataforma::AplicativoFreedesktop>(QDBusConnection::sessionBus(),
                                                                         QString::fromStdString(*id));
    }
    if (programas::ocuparASessao() == sorvkit::UmSoAberto::Desfecho::sair) return 0;
    if (reabertura) reabertura->aoReabrir([] { escrever("reaberta"); });
    escrever("pronto");
    return app.exec();
}
