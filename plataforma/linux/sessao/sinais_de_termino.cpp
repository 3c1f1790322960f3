// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/sessao/sinais_de_termino.hpp"

#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace plataforma {

namespace {

// Carries termination signals into Qt's event loop through a pipe: the handler writes the signal
// number as one byte, and the notifier on the read end drains the pipe and runs the callback. The
// descriptors are globals because a signal handler receives no object, so only one instance may
// exist at a time.
int tubo[2] = {-1, -1};
constexpr int sinais[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void anotarSinal(int sinal) {
    // write may change errno under the code that was interrupted.
    const int erroSalvo = errno;
    const unsigned char byte = static_cast<unsigned char>(sinal);
    [[maybe_unused]] const ssize_t n = ::write(tubo[1], &byte, 1);
    errno = erroSalvo;
}

}  // namespace

SinaisDeTermino::SinaisDeTermino(std::function<void(int)> aoTerminar, QObject* pai)
    : QObject(pai), aoTerminar_(std::move(aoTerminar)) {
    // Non-blocking ends keep a full pipe from hanging the handler and let the drain loop finish.
    if (::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notificador_ = new QSocketNotifier(tubo[0], QSocketNotifier::Read, this);
    connect(notificador_, &QSocketNotifier::activated, this, &SinaisDeTermino::ler);

    struct sigaction acao {};
    acao.sa_handler = anotarSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int s : sinais) ::sigaction(s, &acao, nullptr);
}

SinaisDeTermino::~SinaisDeTermino() {
    // Default actions return before the descriptors close, so no later signal writes to a closed
    // one.
    for (int s : sinais) ::signal(s, SIG_DFL);
    if (tubo[0] >= 0) ::close(tubo[0]);
    if (tubo[1] >= 0) ::close(tubo[1]);
    tubo[0] = tubo[1] = -1;
}

void SinaisDeTermino::ler() {
    unsigned char byte = 0;
    int ultimo = 0;
    while (::read(tubo[0], &byte, 1) == 1) ultimo = byte;
    // Signals queued together produce one call, with the last number read.
    if (ultimo != 0 && aoTerminar_) aoTerminar_(ultimo);
}

}  // namespace plataforma
