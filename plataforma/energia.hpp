// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace plataforma {

// Power assertions: while one is held, the system does not sleep for idleness.
//
// Types: "PreventUserIdleDisplaySleep" (the display stays on, and with it the system) and
// "PreventUserIdleSystemSleep" (the system stays awake; the display may sleep). Level 255 is
// the only level: an assertion that is on.
class Energia {
public:
    // What the system says of an assertion. The refusals carry the values of the matching IOKit
    // return codes (kIOReturnNotFound, kIOReturnTimeout, kIOReturnError, kIOReturnBadArgument,
    // kIOReturnUnsupported, kIOReturnNotPermitted), so a logged code means the same thing on
    // every platform.
    static constexpr std::int32_t criada = 0;
    // No service that can hold the assertion answers on the bus.
    static constexpr std::int32_t semServico = static_cast<std::int32_t>(0xE00002F0);
    // The service did not answer in time.
    static constexpr std::int32_t semResposta = static_cast<std::int32_t>(0xE00002D6);
    // The service answered with an error, or with something that is not an answer to the call.
    static constexpr std::int32_t erroDoBarramento = static_cast<std::int32_t>(0xE00002BC);
    // A level other than 255.
    static constexpr std::int32_t nivelInvalido = static_cast<std::int32_t>(0xE00002C2);
    // A type other than the two above.
    static constexpr std::int32_t tipoDesconhecido = static_cast<std::int32_t>(0xE00002C7);
    // The service took the request and then refused it.
    static constexpr std::int32_t recusada = static_cast<std::int32_t>(0xE00002E2);

    // The system's word on one assertion: `criada` while it holds, or a refusal, after which
    // nothing of it is held. `via` says what holds it, or what was tried when it was refused.
    struct Veredito {
        std::int32_t codigo;
        std::string via;
    };
    using AoResponder = std::function<void(std::uint32_t id, const Veredito& veredito)>;

    virtual ~Energia() = default;

    // Asks for an assertion of `tipo` at `nivel`, shown to the user under `nome`, and returns
    // the id that names it from now on (never 0). The verdict reaches `aoResponder` once, at
    // once (before this returns) or later from the event loop. An assertion that held and that
    // the system drops afterwards gets one more call: a refusal, after which it is spent, or
    // `criada` again when the system holds it anew by another way. Nothing is called after
    // liberarAsseracao(id).
    virtual std::uint32_t criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                         AoResponder aoResponder) = 0;
    // Drops an assertion made here, held or still waiting for its verdict; whatever the system
    // hands over for it afterwards is given back at once. An id that names none is ignored; a
    // failed release cannot be helped, so there is nothing to report.
    virtual void liberarAsseracao(std::uint32_t id) = 0;
};

}  // namespace plataforma
