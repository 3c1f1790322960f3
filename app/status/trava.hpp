#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "core/modo.hpp"
#include "plataforma/energia.hpp"

namespace lumora {

// The one power assertion the application holds, in the kind of the mode asked for, or none.
// Its destruction releases nothing: the application ends it with aplicar(std::nullopt).
class Trava {
public:
    explicit Trava(std::shared_ptr<plataforma::Energia> energia);

    // Holds `modo`, or nothing for none. False only when the system refused the assertion
    // asked for; then nothing is held.
    bool aplicar(std::optional<Modo> modo);

    // The mode of the assertion really held; none while nothing is.
    std::optional<Modo> modoAtual() const { return modoAtual_; }

private:
    std::shared_ptr<plataforma::Energia> energia_;
    std::optional<Modo> modoAtual_;
    std::uint32_t id_ = 0;  // names the held assertion while modoAtual_ is set
};

}  // namespace lumora
