// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plataforma {

// One application the user is running.
struct AppAberto {
    std::optional<std::string> identificador;  // how the app is recognised; none if it has none
    std::string nome;                          // its name in the user's language; empty if unknown
    std::string icone;                         // an icon theme name or a file path; empty for none
    bool regular = false;                      // an ordinary app the user launches and sees
    std::int64_t pid = 0;

    bool operator==(const AppAberto&) const = default;
};

// An ongoing observation; destroying it ends the observation, and no call comes after that.
class Observacao {
public:
    virtual ~Observacao() = default;
};

// The user's workspace.
class Espaco {
public:
    virtual ~Espaco() = default;

    // The running applications, read afresh, one entry per app.
    virtual std::vector<AppAberto> appsAbertos() const = 0;

    // Calls `callback` on the main thread after each change of the running applications, with
    // the new list, while the returned observation lives. There is no call for the state at the
    // start.
    virtual std::unique_ptr<Observacao> observarApps(
        std::function<void(const std::vector<AppAberto>&)> callback) = 0;
};

}  // namespace plataforma
