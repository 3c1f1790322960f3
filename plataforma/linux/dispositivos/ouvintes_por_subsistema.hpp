// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace plataforma {

// Who listens to the device events of which subsystem, and the calls one wake-up gives them.
//
// The listeners re-read the devices in full, so what a wake-up brought counts only by subsystem:
// however many events of one subsystem came, each of its listeners is called once.
class OuvintesPorSubsistema {
public:
    using Id = std::uint64_t;

    Id inscrever(std::string subsistema, std::function<void()> aoEvento);
    // Nothing for an id that is not (or no longer) subscribed.
    void cancelar(Id id);

    // The subsystems with a listener, sorted, each once: what the kernel may let through.
    std::vector<std::string> subsistemas() const;

    // Calls once, in the order they subscribed, every listener of a subsystem among `vistos` (one
    // name per event, repeats and all). A listener may cancel itself or any other meanwhile, and
    // one it cancels is not called; one subscribed meanwhile waits for the next events.
    void entregar(const std::vector<std::string>& vistos);

private:
    struct Ouvinte {
        std::string subsistema;
        std::function<void()> aoEvento;
    };

    std::map<Id, Ouvinte> ouvintes_;  // by id, which grows: the order they came in
    Id proximo_ = 1;
};

}  // namespace plataforma
