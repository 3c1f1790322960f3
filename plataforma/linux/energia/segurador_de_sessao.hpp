// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QTimer>
#include <QVariantList>
#include <optional>
#include <vector>

#include "plataforma/linux/energia/segurador.hpp"

namespace plataforma::energia {

// How one service of the session hands out a hold as a cookie, and where it shows it.
struct ServicoDeSessao {
    QString servico, caminho, interface;
    QString pedir;  // called with `argumentos`; answers with the cookie (u)
    QVariantList argumentos;
    QString soltar;  // called with the cookie
    // Signals of the interface after which the desktop's state is looked at again.
    QStringList sinais;
    // The questions whose answers show the hold in the desktop's own state, and whether they
    // do. No questions: the service publishes nothing to check, and its answer is all there is.
    std::vector<QDBusMessage> perguntas;
    std::function<bool(const std::vector<QDBusMessage>& respostas)> mostra;
};

// A hold through a session service that answers with a cookie (PowerDevil, gnome-session,
// org.freedesktop.ScreenSaver). It counts once the service's state shows it, within
// `esperaDaConferencia`; it is lost when that state stops showing it or the service leaves the
// bus. Every such service drops the holds of a caller that leaves the bus, so a crash leaves
// nothing held.
class SeguradorDeSessao final : public Segurador {
public:
    SeguradorDeSessao(Contexto contexto, ServicoDeSessao servico);
    ~SeguradorDeSessao() override;

    void pedir(AoSegurar aoSegurar, AoPerder aoPerder) override;
    bool conferido() const override { return !servico_.perguntas.empty(); }

private:
    void devolver() override;
    void conferir();
    void segura();
    void perdeu(const QString& porque);

    ServicoDeSessao servico_;
    std::optional<uint> biscoito_;
    bool segura_ = false;
    AoSegurar aoSegurar_;
    AoPerder aoPerder_;
    QTimer prazo_;
};

// Whether an answer is the single boolean true.
bool verdadeiro(const QDBusMessage& resposta);

}  // namespace plataforma::energia
