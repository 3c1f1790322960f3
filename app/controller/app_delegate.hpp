// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/controller/servicos.hpp"
#include "app/linha_de_comando/hora_do_dia.hpp"
#include "app/status/sensores.hpp"
#include "app/status/trava.hpp"
#include "core/defaults.hpp"
#include "core/estado.hpp"
#include "core/evento.hpp"
#include "core/preferencias.hpp"
#include "plataforma/item_de_status.hpp"

namespace lumora {

class Avisos;

// The one controller: owns the state, the preferences, the lock, the sensors, the presenter,
// the status item and the timer, and is the single entry point for events.
class AppDelegate : public QObject {
    Q_OBJECT
    // First, so everything below that borrows from the services (the presenter keeps the string
    // table) is gone before they are.
    Servicos servicos_;

public:
    AppDelegate(Defaults& defaults, Servicos servicos);
    ~AppDelegate() override;

    void applicationDidFinishLaunching();
    bool applicationShouldHandleReopen();
    void applicationWillTerminate();

    void receber(const Evento& evento);
    void aplicarTrava();
    void agendarRelogio();
    // `renovados`: triggers that began anew even if they already held (a new command).
    // Whether it sent an event.
    bool lerGatilhos(bool avisar, ConjuntoDeGatilhos renovados = {});

    // A command run through the command line's `run`, held for as long as its runner's
    // connection (`dono`) lives; none of these is a preference.
    struct ComandoQueSegura {
        std::string dono;
        std::string nome;
        std::optional<Modo> modo;  // none: the preferences' mode
        bool operator==(const ComandoQueSegura&) const = default;
    };
    // Holds for `dono` (replacing what it held before); a new holder counts again even while the
    // user has dismissed the ones already running.
    void segurarComando(ComandoQueSegura comando);
    void soltarComando(const std::string& dono);
    const std::vector<ComandoQueSegura>& comandos() const { return comandos_; }
    // The mode the lock takes now: the screen stays on when anything that holds wants it.
    Modo modoDaTrava() const;
    // A timed session until the next time the local clock shows `hora`; it keeps that time on
    // the wall clock if the time zone changes while it runs. An error text when refused.
    std::optional<std::string> ligarAteAHora(HoraDoDia::Hora hora);
    // Sets the battery guard's level (none: off), saves it and applies it at once.
    void definirBateriaMinima(std::optional<int> nivel);
    // The status item.
    void desenhar();
    void clicou(std::optional<plataforma::CliqueNoItem> clique);
    void mostrarMenu();
    // The menu of one opening of our own, with the notice permission refreshed first.
    std::unique_ptr<QMenu> montarMenu();
    // The same menu as plain items, for hosts that draw it themselves (Menu::montarPlano); the
    // notice permission is refreshed as a host is about to show it.
    std::unique_ptr<QMenu> montarMenuPlano();
    QString textoDoEstado() const;
    QString linhaDaPlaca() const;
    QString nomeDoGatilho(Gatilho gatilho) const;
    std::optional<std::string> nomeDoAppNoAviso() const;

    // The current instant; along the road of one event, the instant that event arrived at.
    double agora() const;
    const Localizacao& textos() const { return *servicos_.textos; }
    const Servicos& servicos() const { return servicos_; }

    Estado estado;
    // The state whose lock the system has answered for: what the item, the menu and the control
    // interface show. While an answer is pending, the one shown before it.
    const Estado& estadoMostrado() const { return mostrado_ ? *mostrado_ : estado; }
    Preferencias prefs;
    std::function<void(const std::vector<Aviso>&)> mostrarAvisos;
    Trava trava;
    Defaults& defaults;
    std::unique_ptr<plataforma::ItemDeStatus> item;
    QPointer<QTimer> relogio;
    bool falhou = false;
    std::unique_ptr<Sensores> sensores;
    std::shared_ptr<Avisos> avisos;

signals:
    // After every redraw, whatever changed: what shows the situation elsewhere follows it.
    void redesenhou();
private:
    friend class InstanteDaVez;
    void respostaDaTrava();
    // The app trigger is on with apps chosen: its facts need the running apps.
    bool appsImportam() const;
    // A session the user started (timed or not) holds now, whatever the triggers say.
    bool sessaoDoUsuario() const;
    // The triggers whose facts hold now, among those the user enabled.
    ConjuntoDeGatilhos gatilhosDeAgora() const;
    // `e` with the triggers' facts of now.
    Estado comGatilhosDeAgora(const Estado& e) const;
    // Hands the notices over once the lock's answer is in, and drawn.
    void avisar(std::vector<Aviso> lista);

    std::optional<Estado> mostrado_;
    std::vector<ComandoQueSegura> comandos_;
    // The session until a time of day: the local day and time it ends on, and the instant that
    // was for the zone of the last look. Stale once the running session ends elsewhere.
    struct FimNaParede {
        QDate dia;
        HoraDoDia::Hora hora;
        double fim;
    };
    std::optional<FimNaParede> fimNaParede_;
    // The instant the wall-clock end falls on in the zone of now, when it moved.
    std::optional<double> fimNaParedeMovido();
    std::vector<Aviso> avisosPendentes_;

    // Set while the road of one event runs: every reading of the clock along it sees this one
    // instant, so the judge, the lock, the icon and the timer decide on the same instant.
    std::optional<double> instanteDaVez_;
};

}  // namespace lumora
