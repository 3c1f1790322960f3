// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// What an authorisation request asks for; the values are the system's own bit mask.
enum OpcaoDeAutorizacao : unsigned {
    autorizarSelo = 1u << 0,
    autorizarSom = 1u << 1,
    autorizarAlerta = 1u << 2,
};

// How a notification shows while the application is the frontmost one; the system's bit mask.
enum OpcaoDeApresentacao : unsigned {
    apresentarSelo = 1u << 0,
    apresentarSom = 1u << 1,
    apresentarLista = 1u << 3,
    apresentarFaixa = 1u << 4,
};

// The user's decision about the application's notifications, with the system's raw values.
enum class EstadoDaAutorizacao {
    naoDeterminado = 0,
    negado = 1,
    autorizado = 2,
    provisorio = 3,
    efemero = 4,
};

// The action of a click on the notification itself rather than on one of its buttons.
inline constexpr std::string_view acaoPadraoDoAviso = "default";

struct AcaoDeAviso {
    std::string identificador;
    std::string titulo;  // already localised

    bool operator==(const AcaoDeAviso&) const = default;
};

// A set of buttons shared by the notifications that name it.
struct CategoriaDeAviso {
    std::string identificador;
    std::vector<AcaoDeAviso> acoes;

    bool operator==(const CategoriaDeAviso&) const = default;
};

using InfoDoUsuario = std::map<std::string, std::string>;

struct ConteudoDeAviso {
    std::string titulo;
    std::string corpo;
    bool somPadrao = false;
    std::optional<std::string> categoria;
    InfoDoUsuario infoDoUsuario;

    bool operator==(const ConteudoDeAviso&) const = default;
};

// A notification to deliver at once.
struct PedidoDeAviso {
    std::string identificador;
    ConteudoDeAviso conteudo;

    bool operator==(const PedidoDeAviso&) const = default;
};

// The user acted on a delivered notification.
struct RespostaAoAviso {
    std::string identificadorDoPedido;
    InfoDoUsuario infoDoUsuario;  // the user info of that notification's request
    std::string acao;             // an action's identifier, or acaoPadraoDoAviso

    bool operator==(const RespostaAoAviso&) const = default;
};

// The application's user-notification centre. Every answer is asynchronous and may come on a
// thread of the centre's choosing; callers post their work to the main thread themselves.
class CentroDeAvisos {
public:
    // Both calls must complete their handler, at once, exactly once.
    struct Delegado {
        std::function<void(const RespostaAoAviso&, std::function<void()> concluir)> responder;
        // A notification arriving while the application is frontmost; answers OpcaoDeApresentacao bits.
        std::function<void(const PedidoDeAviso&, std::function<void(unsigned)> concluir)> apresentar;
    };

    virtual ~CentroDeAvisos() = default;

    // Replaces the delegate; an empty one stops every delegate call.
    virtual void definirDelegado(Delegado delegado) = 0;
    // Replaces every category registered before.
    virtual void definirCategorias(std::vector<CategoriaDeAviso> categorias) = 0;
    virtual void obterEstadoDaAutorizacao(std::function<void(EstadoDaAutorizacao)> resposta) = 0;
    // `opcoes` is a mask of OpcaoDeAutorizacao; the answer is whether notifications may be shown.
    virtual void pedirAutorizacao(unsigned opcoes, std::function<void(bool concedida)> resposta) = 0;
    // Delivers the notification; failures are not reported.
    virtual void adicionar(const PedidoDeAviso& pedido) = 0;
};

}  // namespace plataforma
