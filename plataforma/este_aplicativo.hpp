// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace plataforma {

// This running application, as the desktop sees it.
class EsteAplicativo {
public:
    virtual ~EsteAplicativo() = default;

    // Brings the application in front of the others, so its next window is seen.
    virtual void ativar() = 0;
    // Asks the event loop to end the run once the work already queued is done; returns at once.
    virtual void terminar() = 0;
};

}  // namespace plataforma
