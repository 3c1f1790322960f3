// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "plataforma/linux/energia/segurador.hpp"

namespace plataforma::energia {

// The desktop portal's org.freedesktop.portal.Inhibit: the way out of a sandbox, where none of
// the desktop's own services can be reached. The portal hands out its request before its backend
// decides and tells the verdict later, as the request's Response: 0 holds, anything else is a
// refusal. Older portals never tell: a request not refused within `esperaDoPortal` counts as
// held. Nothing the portal publishes shows what its backend really holds, so this hold is never
// checked.
class Portal final : public Segurador {
public:
    static const QString servico;
    static constexpr uint suspender = 4;
    static constexpr uint ocioso = 8;

    Portal(Contexto contexto, uint bandeiras, int esperaDoPortal);
    ~Portal() override;

    void pedir(AoSegurar aoSegurar, AoPerder aoPerder) override;
    bool conferido() const override { return false; }

private:
    void devolver() override;
    void veredito(uint codigo, const QString& remetente);

    uint bandeiras_;
    int esperaDoPortal_;
    QString previsto_;                                   // where the portal puts our request
    std::optional<QString> pedido_;                      // the request, once the call answered
    QString dono_;                                       // who answered the call: only it speaks for the request
    std::vector<std::pair<uint, QString>> antecipados_;  // verdicts heard before the answer
    bool segura_ = false;
    bool decidido_ = false;
    AoSegurar aoSegurar_;
    AoPerder aoPerder_;
    QTimer prazo_;
};

}  // namespace plataforma::energia
