// SPDX-License-Identifier: GPL-3.0-or-later
#include "plataforma/linux/suporte/diario_journald.hpp"

#include <unistd.h>

#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

namespace plataforma {

namespace {

// libsystemd drops lines without a word when no journal listens, so look for its socket.
bool haJournal() {
    static const bool ha = ::access("/run/systemd/journal/socket", W_OK) == 0;
    return ha;
}

}  // namespace

void SaidaJournald::escrever(const RegistroDoDiario& r) {
    const int prioridade = r.nivel == NivelDoDiario::erro ? 3 : 5;
    if (haJournal() && sd_journal_send("MESSAGE=%s", r.mensagem.c_str(), "PRIORITY=%d", prioridade,
                                       "SYSLOG_IDENTIFIER=Nembra", "NEMBRA_SUBSYSTEM=%s", r.subsistema.c_str(),
                                       "NEMBRA_CATEGORY=%s", r.categoria.c_str(), nullptr) >= 0) {
        return;
    }
    SaidaDeErro().escrever(r);
}

}  // namespace plataforma
