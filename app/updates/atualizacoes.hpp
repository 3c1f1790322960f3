// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAction>
#include <functional>
#include <memory>

#include "core/localizacao.hpp"
#include "core/valor.hpp"
#include "plataforma/atualizador.hpp"
#include "plataforma/este_aplicativo.hpp"

// Starts the updater once and offers the check-for-updates item. The updater is Atalaia
// (plataforma/linux/atualizacoes/atualizador_atalaia.hpp), with its own windows.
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
    // `incluido` false: a build without the updater (a distribution updates through its own
    // package manager), which starts nothing and offers no item.
    explicit Fiacao(std::shared_ptr<plataforma::EsteAplicativo> aplicativo, bool incluido = true)
        : aplicativo_(std::move(aplicativo)), incluido_(incluido) {}

    // Creates the controller the first time; later calls do nothing.
    void ligar(const Fabrica& criar);
    std::shared_ptr<plataforma::Atualizador> controle() const { return controle_; }
    // "Procurar atualizações…" aimed at the controller; without one it has no target and is
    // disabled, like it is while a check runs. None in a build without the updater.
    std::unique_ptr<QAction> item(const Localizacao& textos) const;

private:
    std::shared_ptr<plataforma::EsteAplicativo> aplicativo_;
    bool incluido_;
    std::unique_ptr<Delegado> delegado_;
    std::unique_ptr<Janelas> janelas_;
    std::shared_ptr<plataforma::Atualizador> controle_;
};

// The menu item's title and tooltip keys.
inline constexpr const char* tituloDoItem = "Procurar atualizações…";
inline constexpr const char* dicaDoItem =
    "Atualizações pelo Atalaia, da Sorvane, sob a licença MIT, cujo texto acompanha o aplicativo.";

// Whether a bundle with this information dictionary ships the updater: it names its release
// feed ("NembraFeedURL"). A package built for a distribution leaves the feed, and so the
// updater, out.
bool incluidoNoPacote(const Valor::Dicionario& informacoes);

// The program's entry hands in, once at start, the application the updater's windows bring
// forward and how to make the updater for the main bundle (with its feed address, version and
// build from the information dictionary: "NembraFeedURL", "CFBundleShortVersionString",
// "CFBundleVersion"). A program that hands in none offers the item, disabled, and starts nothing.
void usar(std::shared_ptr<plataforma::EsteAplicativo> aplicativo, Fabrica criar);

// Starts the updater handed in. Called once at start-up, only when the main bundle has an identifier.
void ligar();
// The item for the status menu, in the language of `textos`; none when the main bundle is a
// build without the updater (a program outside a bundle still gets the disabled item).
std::unique_ptr<QAction> item(const Localizacao& textos);

}  // namespace lumora::Atualizacoes
