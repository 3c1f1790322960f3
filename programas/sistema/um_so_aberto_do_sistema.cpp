// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <QDBusConnection>

#include "plataforma/linux/pacote/tarefas_linux.hpp"
#include "plataforma/linux/sessao/copias_no_barramento.hpp"
#include "plataforma/linux/sessao/sinais_de_termino.hpp"
#include "programas/sistema/sistema.hpp"

namespace programas {

sorvkit::UmSoAberto::Desfecho ocuparASessao() {
    using sorvkit::UmSoAberto::Desfecho;
    const auto c = sorvkit::UmSoAberto::contextoDoPacote(static_cast<std::int32_t>(plataforma::TarefasLinux().processo()));
    if (!c.identificador) return Desfecho::seguir;
    plataforma::CopiasNoBarramento copias(QDBusConnection::sessionBus(), QString::fromStdString(*c.identificador));
    // Asked to quit while it waits for another copy, this start ends at once.
    plataforma::SinaisDeTermino sinais([&copias](int) { copias.interromper(); });
    const Desfecho desfecho = sorvkit::UmSoAberto::ocuparASessao(c, copias);
    // A request to quit that came after the last wait counts too, before the handler goes.
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
    return copias.interrompido() ? Desfecho::sair : desfecho;
}

}  // namespace programas
