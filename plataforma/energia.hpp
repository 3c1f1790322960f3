#pragma once

#include <cstdint>
#include <string_view>

namespace plataforma {

// Power assertions: while one is held, the system does not sleep for idleness.
//
// Types: "PreventUserIdleDisplaySleep" (the display stays on, and with it the system) and
// "PreventUserIdleSystemSleep" (the system stays awake; the display may sleep). Level 255 is
// the only level: an assertion that is on.
class Energia {
public:
    // What criarAsseracao answers. The refusals carry the values of the matching IOKit return
    // codes (kIOReturnNotFound, kIOReturnTimeout, kIOReturnError, kIOReturnBadArgument,
    // kIOReturnUnsupported), so a logged code means the same thing on every platform.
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

    virtual ~Energia() = default;

    // Creates an assertion of `tipo` at `nivel`, shown to the user under `nome`. On `criada`,
    // `id` names it; any other code is a refusal: nothing is held and `id` is left as it was.
    virtual std::int32_t criarAsseracao(std::string_view tipo, std::uint32_t nivel, std::string_view nome,
                                        std::uint32_t& id) = 0;
    // Drops an assertion made here. An id that names none is ignored; a failed release cannot
    // be helped, so there is nothing to report.
    virtual void liberarAsseracao(std::uint32_t id) = 0;
};

}  // namespace plataforma
