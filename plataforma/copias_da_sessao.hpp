// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plataforma {

// The process that owns the application's name on the session bus, pinned when it was found:
// signals sent through it reach that process and no other that later gets its pid.
class DonoDoNome {
public:
    virtual ~DonoDoNome() = default;

    virtual std::int32_t processo() const = 0;
    // The bundle its executable lies in, and that bundle's identifier; none when the process is
    // another user's or its executable lies in no bundle.
    virtual std::optional<std::filesystem::path> pacote() const = 0;
    virtual std::optional<std::string> identificador() const = 0;
    // Its executable file was replaced on disk after it started (an update of the bundle).
    virtual bool substituido() const = 0;
    // Its process has already ended; the bus has yet to see its connection close.
    virtual bool encerrado() const = 0;

    // Asks it to reopen (org.freedesktop.Application.Activate) without waiting for the answer.
    virtual void pedirReabertura() = 0;
    enum class Reabertura { semResposta, atendida, recusada };
    virtual Reabertura reabertura() const = 0;

    // Asks it to quit; false when the request could not be delivered.
    virtual bool terminar() = 0;
    // Ends it without asking; false when that could not be done.
    virtual bool forcarTermino() = 0;
    // It no longer owns the name (it quit, or let the name go).
    virtual bool soltou() const = 0;
};

// The copies of the application in this login session: the one that owns the application's
// name on the session bus is the running copy. The name is asked for without a queue, so of
// two starts at the same instant the bus lets exactly one have it.
class CopiasDaSessao {
public:
    virtual ~CopiasDaSessao() = default;

    enum class Pedido { nosso, deOutro, semBarramento };
    // Asks for the name for this process, for good: it is never handed to anyone else.
    virtual Pedido pedirNome() = 0;
    // The owner of the name now; none when it has none (it may just have let go).
    virtual std::unique_ptr<DonoDoNome> dono() = 0;
    // Serves the event loop until `pronto` holds or `segundos` pass; false when this process was
    // asked to quit meanwhile. Nothing is polled: the answers and the owner's going wake it.
    virtual bool esperar(const std::function<bool()>& pronto, double segundos) = 0;
};

}  // namespace plataforma
