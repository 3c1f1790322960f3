// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/aviso.hpp"
#include "core/gatilho.hpp"
#include "core/localizacao.hpp"
#include "core/modo.hpp"
#include "plataforma/centro_de_avisos.hpp"

namespace lumora {

// Turns a transition's notices into the system's notifications, and the "Desligar" answer to
// one of them back into a dismissal of its trigger. Lives on the main thread.
class Avisos : public QObject {
    Q_OBJECT

public:
    // `aoDispensar` runs on the main thread. `pacote` must outlive the presenter.
    Avisos(std::function<void(Gatilho)> aoDispensar, std::shared_ptr<plataforma::CentroDeAvisos> centro,
           const Localizacao& pacote, QObject* pai = nullptr);
    ~Avisos() override;

    // One notification per notice, in order; an empty list asks the centre nothing.
    void mostrar(const std::vector<Aviso>& avisos, Modo modo, std::optional<std::string> nomeDoApp);
    // Refreshes `negado()` once the centre answers.
    void atualizarPermissao();
    // The user refused the application's notifications.
    bool negado() const { return negado_; }

private:
    // The centre's delegate calls. They may come on any thread, so they touch nothing of the
    // presenter but through work posted to the main thread.
    static void responder(QPointer<Avisos> fraco, const plataforma::RespostaAoAviso& resposta,
                          const std::function<void()>& concluir);
    static void apresentar(const std::function<void(unsigned)>& concluir);

    std::function<void(Gatilho)> aoDispensar_;
    std::shared_ptr<plataforma::CentroDeAvisos> centro_;
    const Localizacao& pacote_;
    bool negado_ = false;
};

}  // namespace lumora
