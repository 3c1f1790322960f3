#pragma once

#include <QAction>
#include <functional>
#include <memory>

#include "core/localizacao.hpp"
#include "plataforma/atualizador.hpp"
#include "plataforma/este_aplicativo.hpp"

// Starts the updater once and offers the check-for-updates item. The updater is Atalaia
// (plataforma/linux/atualizador_atalaia.hpp), with its own windows.
namespace lumora::Atualizacoes {

// The updater's delegate: it answers none of the updater's optional questions.
class Delegado : public plataforma::DelegadoDoAtualizador {};

// The delegate of the updater's own windows: brings the application forward whenever they show.
class Janelas : public plataforma::DelegadoDaInterfaceDoAtualizador {
public:
    explicit Janelas(std::shared_ptr<plataforma::EsteAplicativo> aplicativo) : aplicativo_(std::move(aplicativo)) {}

    bool suportaLembretesDiscretos() const override { return true; }
    void vaiMostrarAtualizacao(bool oAtualizadorMostra) override;
    void vaiMostrarAlerta() override;

private:
    std::shared_ptr<plataforma::EsteAplicativo> aplicativo_;
};

// Creates the standard updater controller, started at once, with the two delegates.
using Fabrica = std::function<std::shared_ptr<plataforma::Atualizador>(Delegado&, Janelas&)>;

// The updater's process-wide values (controller, delegate, window delegate), as one object
// that tests can own.
class Fiacao {
public:
    explicit Fiacao(std::shared_ptr<plataforma::EsteAplicativo> aplicativo) : aplicativo_(std::move(aplicativo)) {}

    // Creates the controller the first time; later calls do nothing.
    void ligar(const Fabrica& criar);
    std::shared_ptr<plataforma::Atualizador> controle() const { return controle_; }
    // "Procurar atualizações…" aimed at the controller; without one it has no target and is
    // disabled, like it is while a check runs.
    std::unique_ptr<QAction> item(const Localizacao& textos) const;

private:
    std::shared_ptr<plataforma::EsteAplicativo> aplicativo_;
    std::unique_ptr<Delegado> delegado_;
    std::unique_ptr<Janelas> janelas_;
    std::shared_ptr<plataforma::Atualizador> controle_;
};

// The menu item's title and tooltip keys.
inline constexpr const char* tituloDoItem = "Procurar atualizações…";
inline constexpr const char* dicaDoItem =
    "Atualizações pelo Atalaia, da Sorvane, sob a licença MIT, cujo texto acompanha o aplicativo.";

// Starts the updater for the main bundle, with its feed address, version and build from the
// information dictionary ("NembraFeedURL", "CFBundleShortVersionString", "CFBundleVersion").
// Called once at start-up, only when the main bundle has an identifier.
void ligar();
// The item for the status menu, in the language of `textos`.
std::unique_ptr<QAction> item(const Localizacao& textos);

}  // namespace lumora::Atualizacoes
