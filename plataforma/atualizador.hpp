// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>

namespace plataforma {

// The updater's delegate. Every question has the framework's own answer unless overridden.
class DelegadoDoAtualizador {
public:
    virtual ~DelegadoDoAtualizador() = default;

    // Where to look for releases instead of the bundle's own feed address.
    virtual std::optional<std::string> enderecoDoFeed() const { return std::nullopt; }
};

// The delegate of the updater's standard user interface.
class DelegadoDaInterfaceDoAtualizador {
public:
    virtual ~DelegadoDaInterfaceDoAtualizador() = default;

    // Whether the application takes care of bringing itself forward for updates found on the
    // schedule; when it does not, the updater does it itself.
    virtual bool suportaLembretesDiscretos() const { return false; }
    // Whether an update found on the schedule is shown by the updater; false means the
    // application reminds the user in its own way.
    virtual bool deveMostrarAtualizacaoAgendada() const { return true; }
    // An update is about to be presented; `oAtualizadorMostra` says whether the updater itself
    // shows it.
    virtual void vaiMostrarAtualizacao(bool oAtualizadorMostra) { (void)oAtualizadorMostra; }
    // The updater is about to show a modal alert.
    virtual void vaiMostrarAlerta() {}
};

// The standard updater controller: checks on its own schedule once started, and on demand.
class Atualizador {
public:
    virtual ~Atualizador() = default;

    // The check-for-updates action.
    virtual void procurarAtualizacoes() = 0;
    // False while a check is under way.
    virtual bool podeProcurar() const = 0;
};

}  // namespace plataforma
