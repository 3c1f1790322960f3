// SPDX-License-Identifier: GPL-3.0-or-later
#include "sorvkit/sistema.hpp"

#include <cstdio>
#include <cstdlib>

namespace sorvkit {

namespace {

std::function<Sistema()>& fazerSistema() {
    static std::function<Sistema()> fazer;
    return fazer;
}

}  // namespace

void usarSistema(std::function<Sistema()> fazer) { fazerSistema() = std::move(fazer); }

const Sistema& sistema() {
    // Never destroyed: Qt objects among them must not outlive the application in static destructors.
    static const Sistema* s = fazerSistema() ? new Sistema(fazerSistema()()) : nullptr;
    if (s == nullptr || !s->informacoes || !s->urls || !s->email || !s->gerenciador || !s->alertas ||
        !s->transferencia || !s->pastas) {
        std::fputs("SorvKit: the program did not hand in its system services (sorvkit::usarSistema)\n", stderr);
        std::abort();
    }
    return *s;
}

}  // namespace sorvkit
